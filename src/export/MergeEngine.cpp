#include "MergeEngine.h"

#include "SharedHelpers.h"
#include "SoxFileArguments.h"
#include "SoxRun.h"
#include "TakeNames.h"

#include <QDir>
#include <QFile>

namespace
{

const int MismatchNamesShown = 10;

const QString UnindexableName =
    QStringLiteral("в имени есть табуляция или перевод строки, строку индекса с ним не "
                   "записать (файл пропущен)");

QString LayoutText(const TakeInfo &info)
{
    return QStringLiteral("%1 Гц, каналов: %2").arg(info.rate).arg(info.channels);
}

} // namespace

QString MergeEngine::Extension(MergeFormat format)
{
    switch (format) {
    case MergeFormat::Mp3:
        return QStringLiteral(".mp3");
    case MergeFormat::Ogg:
        return QStringLiteral(".ogg");
    case MergeFormat::Wav:
        break;
    }
    return QStringLiteral(".wav");
}

std::optional<MergeFormat> MergeEngine::FormatOfPath(const QString &path)
{
    for (MergeFormat format : {MergeFormat::Mp3, MergeFormat::Ogg, MergeFormat::Wav})
        if (path.endsWith(Extension(format), Qt::CaseInsensitive))
            return format;
    return std::nullopt;
}

SoxCommand MergeEngine::FinalCommand(const QString &joinedPath, const QString &outputPath,
                                     MergeFormat format, const MergeSettings &settings)
{
    SoxCommand command(settings.soxPath);
    SoxFileArguments::AppendQuoted(command, joinedPath);
    command.append(QStringLiteral(" "), {});
    settings.format.appendTo(command);
    if (format == MergeFormat::Mp3)
        command.word(QStringLiteral("-C")).word(settings.codec.mp3Compression());
    else if (format == MergeFormat::Ogg)
        command.word(QStringLiteral("-C")).word(settings.codec.oggCompression());
    SoxFileArguments::AppendQuoted(command, outputPath);
    return command;
}

void MergeEngine::start(const QString &takesFolder, const QStringList &takeNames,
                        const QString &outputPath, MergeFormat format, const QString &soxPath)
{
    m_stage = Stage::Information;
    m_finished = false;
    m_position = 0;
    m_maximum = 0;
    m_takesFolder = takesFolder;
    m_takeNames = takeNames;
    m_outputPath = outputPath;
    m_format = format;
    m_soxPath = soxPath;
    m_readable.clear();
    m_index.clear();
    m_plan = MergePlan();
    m_report.clear();
    m_private = std::make_unique<QTemporaryDir>(
        QDir::temp().filePath(QStringLiteral("lexivo-merge-XXXXXX")));
    if (!m_private->isValid())
        fail(QStringLiteral("не удалось создать временную папку: ") + m_private->errorString());
}

void MergeEngine::step(const MergeSettings &settings)
{
    switch (m_stage) {
    case Stage::Information:
        return stepInformation();
    case Stage::Planning:
        return stepPlanning();
    case Stage::Merging:
        return stepMerging();
    case Stage::FinalConversion:
        return stepFinalConversion(settings);
    case Stage::Deletion:
        return stepDeletion();
    case Stage::Finish:
        m_finished = true;
        return;
    case Stage::Idle:
        return;
    }
}

void MergeEngine::cancel()
{
    m_private.reset();
    m_stage = Stage::Idle;
}

QString MergeEngine::statusText() const
{
    return QStringLiteral("Обработано файлов: %1 из %2").arg(m_position).arg(m_maximum);
}

QString MergeEngine::finalMessage() const
{
    return m_report.finalMessage(QStringLiteral("Задание выполнено"), int(m_takeNames.size()));
}

void MergeEngine::enterProgressStage(int units, const QString &caption)
{
    m_maximum = units;
    m_caption = caption;
}

void MergeEngine::stepInformation()
{
    if (m_takeNames.isEmpty())
        return fail(QStringLiteral("в списке нет ни одного файла, объединять нечего"));
    if (m_position == 0)
        enterProgressStage(int(m_takeNames.size()),
                           QStringLiteral("Получение информации об аудио файлах"));
    const QString &name = m_takeNames.at(m_position);
    QString error;
    if (!TakeNames::FitsIndexLine(name))
        m_report.addFailure(TakeNames::Shown(name), UnindexableName);
    else if (const auto info = TakeInfo::Read(JoinPath(m_takesFolder, name), &error))
        m_readable.push_back({name, *info});
    else
        m_report.addFailure(name, error + QStringLiteral(" (файл пропущен)"));
    ++m_position;
    if (m_position == m_maximum)
        finishInformation();
}

void MergeEngine::finishInformation()
{
    if (m_readable.empty())
        return fail(QStringLiteral("ни один файл не удалось прочитать"));
    const QString mismatch = layoutMismatch();
    if (!mismatch.isEmpty())
        return fail(mismatch);
    qint64 startFrames = 0;
    for (const ReadableTake &take : m_readable) {
        const double start = double(startFrames) / take.info.rate;
        m_index.addLine(TakeNames::WordOf(take.name), take.info.seconds(), start);
        startFrames += take.info.frames;
    }
    QString error;
    const QString indexPath = IndexFile::PathFor(m_outputPath);
    if (!m_index.save(indexPath, &error))
        return fail(
            QStringLiteral("не удалось записать файл индекса \"%1\": %2").arg(indexPath, error));
    if (!m_index.unmappableWords().isEmpty())
        m_report.addNote(QStringLiteral("Слова, которые кодировка файла индекса не может передать "
                                        "(записаны с заменой знаков): ") +
                         m_index.unmappableWords().join(QStringLiteral(", ")));
    m_stage = Stage::Planning;
    m_position = 0;
}

QString MergeEngine::layoutMismatch() const
{
    const ReadableTake &first = m_readable.front();
    QStringList differing;
    for (const ReadableTake &take : m_readable)
        if (take.info.rate != first.info.rate || take.info.channels != first.info.channels)
            differing << QStringLiteral("\"%1\" (%2)").arg(take.name, LayoutText(take.info));
    if (differing.isEmpty())
        return QString();
    const int total = int(differing.size());
    QString names = differing.mid(0, MismatchNamesShown).join(QStringLiteral(", "));
    if (total > MismatchNamesShown)
        names += QStringLiteral(" и ещё %1").arg(total - MismatchNamesShown);
    return QStringLiteral("SoX не может объединить файлы с разной частотой или числом каналов. "
                          "Первый файл \"%1\" (%2); отличаются: %3")
        .arg(first.name, LayoutText(first.info), names);
}

void MergeEngine::stepPlanning()
{
    QStringList names;
    for (const ReadableTake &take : m_readable)
        names << take.name;
    m_plan = MergePlan::Build(m_soxPath, names, m_takesFolder, m_private->path());
    m_stage = Stage::Merging;
}

void MergeEngine::stepMerging()
{
    if (m_position == 0)
        enterProgressStage(int(m_plan.steps().size()),
                           QStringLiteral("Объединение об аудио файлах"));
    const MergeStep &step = m_plan.steps().at(size_t(m_position));
    const SoxRun run = SoxRun::Checked(step.command, step.workingFolder, step.outputPath);
    if (!run.succeeded)
        return fail(QStringLiteral("не удалось объединить файлы: ") + run.error);
    ++m_position;
    if (m_position == m_maximum) {
        m_stage = Stage::FinalConversion;
        m_position = 0;
    }
}

void MergeEngine::stepFinalConversion(const MergeSettings &settings)
{
    const SoxCommand command = FinalCommand(m_plan.resultPath(), m_outputPath, m_format, settings);
    const SoxRun run = SoxRun::Checked(command, m_takesFolder, m_outputPath);
    if (!run.succeeded)
        return fail(QStringLiteral("не удалось записать \"%1\": %2").arg(m_outputPath, run.error));
    m_stage = Stage::Deletion;
}

void MergeEngine::stepDeletion()
{
    if (m_position == 0)
        enterProgressStage(int(m_plan.steps().size()), QStringLiteral("Удаление временных файов"));
    QFile::remove(m_plan.steps().at(size_t(m_position)).outputPath);
    ++m_position;
    if (m_position == m_maximum) {
        m_private.reset();
        m_stage = Stage::Finish;
    }
}

void MergeEngine::fail(const QString &reason)
{
    m_report.setFatal(reason);
    m_private.reset();
    m_stage = Stage::Finish;
    m_finished = true;
}
