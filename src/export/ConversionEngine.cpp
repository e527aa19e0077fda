#include "ConversionEngine.h"

#include "SharedHelpers.h"
#include "SoxFileArguments.h"
#include "SoxRun.h"

namespace
{

QString ExtensionOf(ConversionType type)
{
    return type == ConversionType::Ogg ? QStringLiteral(".ogg") : QStringLiteral(".mp3");
}

QString CompressionOf(const ConversionSettings &settings)
{
    return settings.type == ConversionType::Ogg ? settings.codec.oggCompression()
                                                : settings.codec.mp3Compression();
}

} // namespace

QString ConversionEngine::TargetPath(const QString &takeName, const ConversionSettings &settings)
{
    return JoinPath(settings.targetFolder, WithoutExtension(FileNameOf(takeName))) +
           ExtensionOf(settings.type);
}

SoxCommand ConversionEngine::Command(const QString &takeName, const ConversionSettings &settings)
{
    SoxCommand command(settings.soxPath);
    SoxFileArguments::AppendQuoted(command, takeName);
    command.append(QStringLiteral(" "), {});
    settings.format.appendTo(command);
    command.word(QStringLiteral("-C")).word(CompressionOf(settings));
    SoxFileArguments::AppendQuoted(command, TargetPath(takeName, settings));
    return command;
}

void ConversionEngine::start()
{
    m_position = 0;
    m_total = 0;
    m_finished = false;
    m_report.clear();
}

void ConversionEngine::step(const QStringList &takeNames, const ConversionSettings &settings)
{
    m_total = takeNames.size();
    if (m_finished)
        return;
    if (m_position >= takeNames.size()) {
        m_finished = true;
        return;
    }
    const QString &name = takeNames.at(m_position);
    const QString target = TargetPath(name, settings);
    const SoxRun run = SoxRun::Checked(Command(name, settings), settings.takesFolder, target);
    ++m_position;
    if (!run.started) {
        m_report.setFatal(run.error);
        m_finished = true;
    } else if (!run.succeeded) {
        m_report.addFailure(name, run.error);
    }
}

QString ConversionEngine::finalMessage() const
{
    return m_report.finalMessage(QStringLiteral("Задание выполнено"), m_total);
}
