/*
 * Converts takes to .ogg or .mp3 by running one SoX command per call of step(). A caller first
 * calls start(), which clears the counters and the report, then repeats step() until isFinished().
 * m_position walks through the list while m_report gathers failures. The static functions build
 * paths and commands from their arguments alone, so they can be used without a run.
 */
#include "ConversionEngine.h"

#include "SharedHelpers.h"
#include "SoxFileArguments.h"
#include "SoxRun.h"
#include "TakeNames.h"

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
    return TargetPathOf(TakeNames::WordOf(takeName), settings);
}

QString ConversionEngine::TargetPathOf(const QString &word, const ConversionSettings &settings)
{
    return JoinPath(settings.targetFolder, word) + ExtensionOf(settings.type);
}

SoxCommand ConversionEngine::Command(const QString &takeName, const ConversionSettings &settings)
{
    return Command(takeName, TakeNames::WordOf(takeName), settings);
}

SoxCommand ConversionEngine::Command(const QString &takeName, const QString &word,
                                     const ConversionSettings &settings)
{
    SoxCommand command(settings.soxPath);
    SoxFileArguments::AppendQuoted(command, takeName);
    command.append(QStringLiteral(" "), {});
    // SoX applies options to the file named after them, so the format and -C must stand between
    // the take and the target.
    settings.format.appendTo(command);
    command.word(QStringLiteral("-C")).word(CompressionOf(settings));
    SoxFileArguments::AppendQuoted(command, TargetPathOf(word, settings));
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
    // The end is noticed one call after the last take: three takes need four steps. The note on
    // renamed files is added here, so a run ended by a fatal error has none.
    if (m_position >= takeNames.size()) {
        m_finished = true;
        if (const QString note = m_words.renamedNote(ExtensionOf(settings.type)); !note.isEmpty())
            m_report.addNote(note);
        return;
    }
    const QString &name = takeNames.at(m_position);
    const QString &word = m_words.at(takeNames, m_position);
    const QString target = TargetPathOf(word, settings);
    const SoxRun run = SoxRun::Checked(Command(name, word, settings), settings.takesFolder, target);
    ++m_position;
    // A SoX that cannot start ends the whole run, while a failed conversion costs just this take,
    // which is not retried.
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
