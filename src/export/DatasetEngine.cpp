/*
 * Builds a dataset in stages, moved along by repeated step() calls: takes are read and checked,
 * their output names planned, the sounds converted one per step, then the manifest written and the
 * work folder committed. Takes pass from m_readable to m_units to m_written, and those that fail
 * drop out with a line in m_report. m_position and m_maximum count within the current stage. Until
 * the commit all output lies in the work folder owned by m_folder, so resetting that pointer
 * abandons the run.
 */
#include "DatasetEngine.h"

#include "DatasetFolder.h"
#include "DatasetManifestWriter.h"
#include "SharedHelpers.h"
#include "SoxFileArguments.h"
#include "SoxRun.h"
#include "TakeCheck.h"
#include "TakeInfo.h"
#include "UniqueNames.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>

namespace
{

// Reading headers is quick: a window's tick reads as many as fit in this time,
// so that 2,000 takes do not cost 2,000 ticks.
const qint64 ReadingSliceMs = 20;

QString SkippedText(const QString &error)
{
    return error + QStringLiteral(" (файл пропущен)");
}

} // namespace

SoxCommand DatasetEngine::Command(const QString &takePath, const QString &outputPath,
                                  const DatasetSettings &settings)
{
    SoxCommand command(settings.soxPath);
    SoxFileArguments::AppendQuoted(command, takePath);
    command.append(QStringLiteral(" "), {});
    // The sample size is given for wav alone; mp3 and ogg get a compression value further down
    // instead. All of these options precede the output path because SoX applies them to the file
    // that follows.
    if (settings.format == QStringLiteral("wav"))
        command.word(QStringLiteral("--bits")).word(settings.bits);
    command.word(QStringLiteral("--channels")).word(QString::number(settings.channels));
    command.word(QStringLiteral("--rate")).word(QString::number(settings.rate));
    if (settings.format == QStringLiteral("mp3"))
        command.word(QStringLiteral("-C")).word(settings.codec.mp3Compression());
    else if (settings.format == QStringLiteral("ogg"))
        command.word(QStringLiteral("-C")).word(settings.codec.oggCompression());
    SoxFileArguments::AppendQuoted(command, outputPath);
    return command;
}

std::optional<QString> DatasetEngine::Refusal(const DatasetSettings &settings)
{
    QString problem = settings.problem();
    if (problem.isEmpty())
        problem = DatasetFolder::Refusal(settings.outputFolder, settings.takesFolder);
    // The folder's contents matter only without force, and only when no earlier problem was found,
    // so the user sees the first reason alone.
    if (problem.isEmpty() && !settings.force &&
        DatasetFolder::StateOf(settings.outputFolder) == DatasetFolder::State::HoldsFiles)
        problem = QStringLiteral("папка \"%1\" не пуста; чтобы заменить её содержимое, "
                                 "укажите --force")
                      .arg(settings.outputFolder);
    if (problem.isEmpty())
        return std::nullopt;
    return problem;
}

// Both are defined here, where DatasetFolder is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
DatasetEngine::DatasetEngine() = default;
DatasetEngine::~DatasetEngine() = default;

// Failure shows in two ways. A refusal is returned as text and leaves the stage Idle. A work
// folder that cannot be created returns nothing, but the run is already finished with a fatal
// report, so callers must look at isFinished() and report() too.
std::optional<QString> DatasetEngine::start(const DatasetSettings &settings,
                                            const QStringList &takeNames)
{
    m_settings = settings;
    m_takeNames = takeNames;
    m_stage = Stage::Reading;
    m_finished = false;
    m_position = 0;
    m_maximum = int(takeNames.size());
    m_readable.clear();
    m_units.clear();
    m_written.clear();
    m_renamed = 0;
    m_report.clear();
    m_folder.reset();
    if (auto refusal = Refusal(settings)) {
        m_stage = Stage::Idle;
        m_finished = true;
        return refusal;
    }
    m_folder = std::make_unique<DatasetFolder>(settings.outputFolder);
    if (m_folder->workPath().isEmpty())
        fail(QStringLiteral("не удалось создать рабочую папку рядом с \"%1\": %2")
                 .arg(settings.outputFolder, m_folder->errorString()));
    return std::nullopt;
}

void DatasetEngine::step()
{
    switch (m_stage) {
    case Stage::Reading:
        return stepReading();
    case Stage::Converting:
        return stepConverting();
    case Stage::Writing:
        return stepWriting();
    // A successful run becomes finished one step after the commit, whereas fail() sets m_finished
    // at once.
    case Stage::Finish:
        m_finished = true;
        return;
    case Stage::Idle:
        return;
    }
}

// The stage becomes Idle, so later steps do nothing, and m_finished keeps its value: a run
// cancelled midway never reports itself finished. A loop waiting for isFinished() must therefore
// leave on its own.
void DatasetEngine::cancel()
{
    m_folder.reset();
    m_stage = Stage::Idle;
}

QString DatasetEngine::caption() const
{
    return m_stage == Stage::Reading ? QStringLiteral("Получение информации об аудио файлах")
                                     : QStringLiteral("Преобразование");
}

QString DatasetEngine::finalMessage() const
{
    // The total is the number of takes given to start(), not m_maximum, which by now counts only
    // the readable ones.
    QString message =
        m_report.finalMessage(QStringLiteral("Задание выполнено"), int(m_takeNames.size()));
    if (m_renamed > 0)
        message += QStringLiteral("\nПереименовано файлов: %1 (их имена совпали с именами "
                                  "других слов)")
                       .arg(m_renamed);
    return message;
}

void DatasetEngine::stepReading()
{
    QElapsedTimer slice;
    slice.start();
    // The clock is looked at between takes, so one slow file can overrun the slice. The position
    // survives the return, and the next step goes on from there.
    while (m_position < m_maximum && slice.elapsed() < ReadingSliceMs) {
        const QString &name = m_takeNames.at(m_position++);
        QString error;
        if (const auto unit = readTake(name, &error))
            m_readable << *unit;
        else
            m_report.addFailure(name, SkippedText(error));
    }
    if (m_position < m_maximum)
        return;
    if (m_readable.isEmpty())
        return fail(QStringLiteral("нет ни одной записи, которую можно прочитать"));
    // Names are planned once all takes are read, and the counters restart for the new stage: with
    // five takes, one of them unreadable, converting runs from 0 to 4.
    planNames();
    m_stage = Stage::Converting;
    m_position = 0;
    m_maximum = int(m_units.size());
    // SoX does not create folders, so the subfolder for sounds must exist before the first
    // conversion.
    const QString soundFolder = DatasetManifestWriter::SoundFolder(m_settings.manifest);
    if (!soundFolder.isEmpty())
        QDir(m_folder->workPath()).mkpath(soundFolder);
}

std::optional<DatasetEngine::Unit> DatasetEngine::readTake(const QString &takeName,
                                                           QString *error) const
{
    Unit unit;
    unit.takeName = takeName;
    unit.entry.word = WithoutExtension(FileNameOf(takeName));
    *error = DatasetManifestWriter::Unwritable(m_settings.manifest, unit.entry.word);
    // A word the manifest cannot hold is rejected before its file is opened.
    if (!error->isEmpty())
        return std::nullopt;
    const QString path = JoinPath(m_settings.takesFolder, takeName);
    // Only the CSV manifest shows the verdict; the others need just the header.
    if (m_settings.manifest != DatasetManifest::Csv)
        return TakeInfo::Read(path, error) ? std::optional<Unit>(unit) : std::nullopt;
    const TakeCheckResult check = CheckTakeFile(path);
    if (check.verdict == QStringLiteral("unreadable")) {
        *error = check.problem;
        return std::nullopt;
    }
    // Any verdict other than "unreadable" lets the take in; a doubtful recording is kept and its
    // verdict goes along in the entry.
    unit.entry.verdict = check.verdict;
    return unit;
}

void DatasetEngine::planNames()
{
    const DatasetNaming naming;
    UniqueNames names;
    const QString folder = DatasetManifestWriter::SoundFolder(m_settings.manifest);
    for (Unit unit : std::as_const(m_readable)) {
        // Names are claimed in take order without the folder prefix, before anything is converted.
        // A take that fails later keeps its claim, so the names of the others do not depend on
        // which conversions succeed.
        const QString file = names.claim(naming.fileName(m_settings.manifest, unit.entry.word,
                                                         m_settings.extension(),
                                                         m_settings.language, m_settings.pattern));
        unit.entry.file = folder.isEmpty() ? file : folder + QLatin1Char('/') + file;
        m_units << unit;
    }
    m_renamed = names.renamedCount();
}

void DatasetEngine::stepConverting()
{
    // A copy is filled in, so m_units keeps the plan as it was while m_written receives the
    // measured length, rate and channels. The index is valid because stepReading() fails the run
    // when no take is readable.
    Unit unit = m_units.at(m_position++);
    const QString output = QDir(m_folder->workPath()).filePath(unit.entry.file);
    const SoxCommand command =
        Command(JoinPath(m_settings.takesFolder, unit.takeName), output, m_settings);
    const SoxRun run = SoxRun::Checked(command, m_settings.takesFolder, output);
    if (!run.started)
        return fail(run.error);
    QString error = run.error;
    std::optional<TakeInfo> info;
    if (run.succeeded)
        info = TakeInfo::Read(output, &error);
    // The values come from the output file's own header. No info means that SoX failed or that its
    // output cannot be read back; either way the file is deleted, or the commit would carry it
    // into the dataset without a manifest entry.
    if (info) {
        unit.entry.seconds = info->seconds();
        unit.entry.rate = info->rate;
        unit.entry.channels = info->channels;
        m_written << unit;
    } else {
        QFile::remove(output);
        m_report.addFailure(unit.takeName, SkippedText(error));
    }
    if (m_position == m_maximum)
        m_stage = Stage::Writing;
}

void DatasetEngine::stepWriting()
{
    QString error;
    if (m_written.isEmpty())
        return fail(QStringLiteral("ни одну запись не удалось преобразовать"));
    // The manifest has to be written first, because commit() puts the work folder in place as a
    // whole. If either fails, fail() drops the work folder.
    if (!writeManifest(&error) || !m_folder->commit(&error))
        return fail(error);
    m_folder.reset();
    m_stage = Stage::Finish;
}

bool DatasetEngine::writeManifest(QString *error)
{
    const QString name = DatasetManifestWriter::FileName(m_settings.manifest);
    // An empty name means that this kind of dataset has no manifest file, which counts as success.
    if (name.isEmpty())
        return true;
    QList<DatasetEntry> entries;
    for (const Unit &unit : std::as_const(m_written))
        entries << unit.entry;
    // QSaveFile writes to a temporary file and renames it in commit(), so a partly written
    // manifest never appears under its final name.
    QSaveFile file(QDir(m_folder->workPath()).filePath(name));
    if (file.open(QIODevice::WriteOnly) &&
        file.write(DatasetManifestWriter::Text(m_settings.manifest, entries)) >= 0 && file.commit())
        return true;
    *error = QStringLiteral("не удалось записать \"%1\": %2").arg(name, file.errorString());
    return false;
}

void DatasetEngine::fail(const QString &reason)
{
    m_report.setFatal(reason);
    m_folder.reset();
    m_stage = Stage::Finish;
    m_finished = true;
}
