/*
 * Builds a dataset folder from the takes of one or more speakers: converted sounds plus, for most
 * kinds, a manifest. step() drives two stages. Reading checks the takes in short slices and ends
 * by planning the file names; Converting waits for the SoX runs, whose results converted()
 * collects in m_written. All output goes to a work folder, and finishConverting() commits it once
 * the manifest is written, so an earlier failure leaves the output folder alone. Errors that end
 * the run after start() has accepted the settings go through fail().
 */
#include "DatasetEngine.h"

#include "AnkiPackage.h"
#include "DatasetFolder.h"
#include "DatasetManifestWriter.h"
#include "DictionaryTags.h"
#include "Mp3Tags.h"
#include "SharedHelpers.h"
#include "SoxFileArguments.h"
#include "SoxOutputCheck.h"
#include "TakeCheck.h"
#include "TakeInfo.h"
#include "TakeNames.h"
#include "UniqueNames.h"
#include "WholeFileWrite.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>

#include <utility>

namespace lexivo
{

namespace
{

// Reading headers is quick: one step reads as many as fit in this time, so that
// 2,000 takes do not cost 2,000 steps, and the window stays responsive.
const qint64 ReadingSliceMs = 20;

// The longest file name the system takes, in bytes.
const qsizetype FileNameMax = 255;
// The take lengths that the trainer of piper datasets learns from.
const double PiperShortestSeconds = 0.5;
const double PiperLongestSeconds = 15.0;

QString SkippedText(const QString &error)
{
    return error + QStringLiteral(" (файл пропущен)");
}

} // namespace

ExternalCommand DatasetEngine::Command(const QString &takePath, const QString &outputPath,
                                       const DatasetSettings &settings, const QStringList &comments)
{
    // A dataset exported again, or after a killed run, is the same to the byte.
    return settings.output().command(settings.soxPath, takePath, outputPath, comments);
}

// The first problem found wins, and an empty text means the export may go ahead. The force setting
// lifts just the last check, the one for a folder that already holds files.
QString DatasetEngine::Refusal(const DatasetSettings &settings)
{
    QString problem = settings.problem();
    if (problem.isEmpty())
        problem = DatasetFolder::Refusal(settings.outputFolder, settings.takesFolder);
    if (problem.isEmpty() && !settings.force &&
        DatasetFolder::StateOf(settings.outputFolder) == DatasetFolder::State::HoldsFiles)
        problem = QStringLiteral("папка \"%1\" не пуста; чтобы заменить её содержимое, "
                                 "укажите --force")
                      .arg(settings.outputFolder);
    return problem;
}

DatasetEngine::DatasetEngine()
{
    QObject::connect(&m_pool, &SoxPool::idle, &m_pool, [this] {
        // The check for an empty path matters: a QDir made from an empty text stands for the
        // current folder, which would then be deleted with its contents.
        if (!m_abandoned.isEmpty())
            QDir(m_abandoned).removeRecursively();
        m_abandoned.clear();
    });
}

DatasetEngine::~DatasetEngine()
{
    // Stops the runs while the members their handlers use still exist.
    cancel();
}

void DatasetEngine::prepare(const DatasetSettings &settings, const QStringList &takeNames)
{
    prepare(settings, {DatasetSpeakers::Of(settings.takesFolder, takeNames)});
}

void DatasetEngine::prepare(const DatasetSettings &settings, const QList<DatasetSpeaker> &speakers)
{
    m_settings = settings;
    m_speakers = speakers;
    // m_takeNames and m_takeSpeakers run in parallel: the same index gives a take and its
    // speaker's position in m_speakers. Two speakers with 2 and 1 takes give the positions 0, 0,
    // 1.
    m_takeNames.clear();
    m_takeSpeakers.clear();
    for (int index = 0; index < speakers.size(); ++index)
        for (const QString &name : speakers.at(index).takeNames) {
            m_takeNames << name;
            m_takeSpeakers << index;
        }
}

bool DatasetEngine::start(QString *error)
{
    cancel();
    m_stage = Stage::Reading;
    m_finished = false;
    m_read = 0;
    m_readable.clear();
    m_units.clear();
    m_written.clear();
    m_renamed = 0;
    m_report.clear();
    // A refusal returns false before any work folder is made, and the engine counts as finished.
    if (const QString refusal = Refusal(m_settings); !refusal.isEmpty()) {
        m_stage = Stage::Idle;
        m_finished = true;
        if (error)
            *error = refusal;
        return false;
    }
    m_folder = std::make_unique<DatasetFolder>(m_settings.outputFolder);
    // Unlike a refusal, this still returns true: the message goes to the report and the run is
    // already over.
    if (m_folder->workPath().isEmpty())
        fail(QStringLiteral("не удалось создать рабочую папку рядом с \"%1\": %2")
                 .arg(m_settings.outputFolder, m_folder->errorString()));
    return true;
}

void DatasetEngine::step()
{
    if (m_stage == Stage::Reading)
        stepReading();
    else if (m_stage == Stage::Converting && m_runs.isDone())
        finishConverting();
}

void DatasetEngine::cancel()
{
    // Cancelling the runs comes first, because dropWorkFolder() then asks whether SoX processes
    // are still busy in the folder.
    m_runs.cancel();
    dropWorkFolder();
    // A run that has ended keeps its stage, so cancelling it afterwards does not make it look as
    // if it had never run.
    if (m_stage != Stage::Finish)
        m_stage = Stage::Idle;
}

bool DatasetEngine::isWaiting() const
{
    return m_stage == Stage::Converting && m_pool.isBusy();
}

int DatasetEngine::position() const
{
    return m_stage == Stage::Reading ? m_read : m_runs.handled();
}

// The total changes with the stage: of 10 takes with 2 unreadable ones, reading counts to 10 and
// converting to at most 8.
int DatasetEngine::maximum() const
{
    return m_stage == Stage::Reading ? int(m_takeNames.size()) : int(m_units.size());
}

QString DatasetEngine::caption() const
{
    return m_stage == Stage::Reading ? QStringLiteral("Получение информации об аудиофайлах")
                                     : QStringLiteral("Преобразование");
}

QString DatasetEngine::finalMessage() const
{
    // The total is the number of takes, not of units, because the report's failures include takes
    // that never became units.
    QString message =
        m_report.finalMessage(QStringLiteral("Задание выполнено"), int(m_takeNames.size()));
    if (m_renamed > 0 && !m_report.isFatal())
        message += QStringLiteral("\nПереименовано файлов: %1 (их имена совпали с именами "
                                  "других слов)")
                       .arg(m_renamed);
    return message;
}

void DatasetEngine::stepReading()
{
    QElapsedTimer slice;
    slice.start();
    // The clock is checked between takes, so a single slow header can overrun the slice.
    while (m_read < m_takeNames.size() && slice.elapsed() < ReadingSliceMs) {
        // The counter moves on before the take is read, so an unreadable take is reported once and
        // not tried again.
        const int take = m_read++;
        QString error;
        if (const auto unit = readTake(take, &error))
            m_readable << *unit;
        else
            m_report.addFailure(m_takeNames.at(take), SkippedText(error));
    }
    if (m_read < m_takeNames.size())
        return;
    if (m_readable.isEmpty())
        return fail(QStringLiteral("нет ни одной записи, которую можно прочитать"));
    // Names are planned once all the takes are known; the exchange also empties m_readable, which
    // is not needed any more.
    planNames(std::exchange(m_readable, {}));
    // An empty name means that the sounds lie directly in the dataset folder. Otherwise the folder
    // is made now, since SoX does not create folders for its output.
    const QString soundFolder = DatasetManifestWriter::SoundFolder(m_settings.manifest);
    if (!soundFolder.isEmpty())
        QDir(m_folder->workPath()).mkpath(soundFolder);
    m_stage = Stage::Converting;
    m_runs.start(int(m_units.size()), [this](int index) { return runUnit(index); });
}

// `error` must not be null. The word is checked against the manifest first, so a take that could
// not be listed is rejected without opening its file.
std::optional<DatasetEngine::Unit> DatasetEngine::readTake(int take, QString *error) const
{
    Unit unit;
    unit.takeName = m_takeNames.at(take);
    unit.speaker = m_takeSpeakers.at(take);
    const DatasetSpeaker &speaker = m_speakers.at(unit.speaker);
    unit.entry.speaker = speaker.id;
    unit.entry.profile = speaker.profile;
    unit.entry.word = TakeNames::WordOf(unit.takeName);
    *error = DatasetManifestWriter::Unwritable(m_settings.manifest, unit.entry.word);
    if (!error->isEmpty())
        return std::nullopt;
    const auto info = TakeInfo::Read(takePath(unit), error);
    if (!info)
        return std::nullopt;
    unit.takeSeconds = info->seconds();
    return unit;
}

// Gives each take its file name in the dataset, in the order of the takes, and leaves in m_units
// those that will be converted. The indexes used by runUnit() and converted() refer to that list,
// so it must not change while the runs last.
void DatasetEngine::planNames(QList<Unit> readable)
{
    const DatasetNaming naming;
    UniqueNames names;
    const QString folder = DatasetManifestWriter::SoundFolder(m_settings.manifest);
    QList<Unit> named;
    // With several speakers the same word comes once from each: the speaker's
    // id before the word tells the files apart better than a number after it.
    const bool bySpeaker =
        m_speakers.size() > 1 && !DatasetManifestWriter::SoundFolder(m_settings.manifest).isEmpty();
    for (Unit &unit : readable) {
        const QString name =
            naming.fileName(m_settings.manifest, unit.entry.word, m_settings.extension(),
                            m_settings.language, m_settings.pattern);
        // With several speakers, id "s1" and name "dom.wav" claim "s1_dom.wav"; with one speaker
        // the name is claimed as it is.
        const QString file =
            names.claim(bySpeaker ? unit.entry.speaker + QLatin1Char('_') + name : name);
        // Checked after the claim, so that the speaker's id and a changed name count too. The
        // limit is in bytes: in UTF-8, 126 Cyrillic letters and ".wav" make 256 bytes and are
        // refused.
        if (QFile::encodeName(file).size() > FileNameMax) {
            m_report.addFailure(
                unit.takeName,
                SkippedText(
                    QStringLiteral("имя файла \"%1\" длиннее %2 байт").arg(file).arg(FileNameMax)));
            continue;
        }
        // The path is relative to the dataset folder, so the same text serves in the manifest and,
        // joined to the work folder, as SoX's output.
        unit.entry.file = folder.isEmpty() ? file : folder + QLatin1Char('/') + file;
        named << unit;
    }
    m_units = std::move(named);
    m_renamed = names.renamedCount();
}

OrderedSoxRuns::Unit DatasetEngine::runUnit(int index)
{
    const Unit &unit = m_units.at(index);
    const QString output = QDir(m_folder->workPath()).filePath(unit.entry.file);
    OrderedSoxRuns::Unit run;
    // MP3 files get their tags once SoX is done: see Mp3Tags.
    const QStringList tags =
        taggedBySox() ? DictionaryTags::Comments(unit.entry, QDate::currentDate()) : QStringList();
    run.job.command = Command(takePath(unit), output, m_settings, tags);
    // Each speaker has a folder of their own, so the working folder varies from take to take.
    run.job.workingFolder = m_speakers.at(unit.speaker).folder;
    run.job.outputPath = output;
    run.job.shownPath = unit.entry.file;
    run.job.expectedSeconds = unit.takeSeconds;
    run.handle = [this, index](const SoxRun &result) { return converted(index, result); };
    return run;
}

// Runs in the list's order while later takes are still being converted.
bool DatasetEngine::converted(int index, const SoxRun &run)
{
    // A copy: what is learnt from the converted file goes into m_written, and the plan in m_units
    // stays as it was.
    Unit unit = m_units.at(index);
    if (!run.started) {
        m_report.setFatal(run.error);
        return false;
    }
    const QString output = QDir(m_folder->workPath()).filePath(unit.entry.file);
    QString error = run.error;
    // A successful run is not enough; the written file must also have a readable header. `error`
    // starts as SoX's message and is replaced by the reader's when that step is the one that
    // fails.
    const std::optional<TakeInfo> info =
        run.succeeded ? TakeInfo::Read(output, &error) : std::nullopt;
    if (!info) {
        QFile::remove(output);
        // A take that decodes was lost in the writing (a full disk, a broken SoX): a
        // dataset without it would pass for whole, so the run stops and the old folder stays.
        const QString takePath = JoinPath(m_settings.takesFolder, unit.takeName);
        QString readError;
        if (SoxOutputCheck::DecodedSeconds(takePath, &readError)) {
            m_report.setFatal(
                QStringLiteral("не удалось записать \"%1\": %2").arg(unit.entry.file, error));
            return false;
        }
        m_report.addFailure(unit.takeName, SkippedText(readError));
        return true;
    }
    // Together these conditions leave just MP3 files for Commons. A failure to write the tags ends
    // the whole run.
    if (m_settings.manifest == DatasetManifest::Commons && !taggedBySox() &&
        !Mp3Tags::Prepend(output, DictionaryTags::Comments(unit.entry, QDate::currentDate()),
                          &error)) {
        m_report.setFatal(error);
        return false;
    }
    // Length, rate and channels are those of the converted file, which can differ from the take's,
    // so the manifest describes what the dataset holds.
    unit.entry.seconds = info->seconds();
    unit.entry.rate = info->rate;
    unit.entry.channels = info->channels;
    // Only the CSV manifest shows the take check's verdict.
    if (m_settings.manifest == DatasetManifest::Csv)
        unit.entry.verdict = CheckTakeFile(takePath(unit)).verdict;
    // Results are handled in list order, so the manifest's entries follow the order of the takes.
    m_written << unit;
    return true;
}

void DatasetEngine::finishConverting()
{
    // The fatal message is already in the report; the empty reason keeps fail() from replacing it.
    if (m_report.isFatal())
        return fail(QString());
    QString error;
    // Also covers the case where planNames() dropped every take for its long name.
    if (m_written.isEmpty())
        return fail(QStringLiteral("ни одну запись не удалось преобразовать"));
    if (m_settings.manifest == DatasetManifest::Piper)
        notePiperLimits();
    // The manifest must be in the work folder before commit(), which is not reached when writing
    // it fails.
    if (!writeManifest(&error) || !m_folder->commit(&error))
        return fail(error);
    m_folder.reset();
    m_stage = Stage::Finish;
    m_finished = true;
}

bool DatasetEngine::writeManifest(QString *error)
{
    const QString name = DatasetManifestWriter::FileName(m_settings.manifest);
    // Without a manifest file the dataset is the sounds alone, and no Anki package is made either.
    if (name.isEmpty())
        return true;
    QList<DatasetEntry> entries;
    for (const Unit &unit : std::as_const(m_written))
        entries << unit.entry;
    if (m_settings.manifest == DatasetManifest::Piper &&
        !writeWorkFile(QStringLiteral("speakers.json"),
                       DatasetManifestWriter::SpeakersJson(entries), error))
        return false;
    if (!writeWorkFile(name, DatasetManifestWriter::Text(m_settings.manifest, entries), error))
        return false;
    if (!m_settings.ankiPackage)
        return true;
    const QString package = AnkiPackage::FileName(m_settings.deckName());
    // The first path is where the package is written, in the work folder; the second is its place
    // in the output folder, where it belongs after the commit.
    return AnkiPackage::Write(QDir(m_folder->workPath()).filePath(package),
                              QDir(m_settings.outputFolder).filePath(package),
                              m_settings.deckName(), entries, m_folder->workPath(), error);
}

// `error` must not be null: on failure its text is wrapped in a message that also names the path.
bool DatasetEngine::writeWorkFile(const QString &name, const QByteArray &text, QString *error)
{
    const QString path = QDir(m_folder->workPath()).filePath(name);
    if (WriteWholeFile(path, text, error))
        return true;
    *error = QStringLiteral("не удалось записать \"%1\": %2").arg(path, *error);
    return false;
}

// Decides between two ways of tagging Commons files: formats other than MP3 get their comments
// through the SoX command, MP3 files in converted() afterwards. Both places ask here, so a file is
// not tagged twice.
bool DatasetEngine::taggedBySox() const
{
    return m_settings.manifest == DatasetManifest::Commons && m_settings.format != FileType::Mp3;
}

QString DatasetEngine::takePath(const Unit &unit) const
{
    return JoinPath(m_speakers.at(unit.speaker).folder, unit.takeName);
}

// Adds notes to the report and nothing else: takes outside the limits stay in the dataset.
void DatasetEngine::notePiperLimits()
{
    QStringList outside;
    QMap<QString, int> takesOf;
    // Each speaker starts at 0, so one whose takes all failed is still mentioned below.
    for (const DatasetSpeaker &speaker : std::as_const(m_speakers))
        takesOf.insert(speaker.id, 0);
    for (const Unit &unit : std::as_const(m_written)) {
        // Measured on the converted sound. The bounds themselves pass: 0.5 and 15 seconds are
        // fine, 0.4 and 15.2 are noted.
        if (unit.entry.seconds < PiperShortestSeconds || unit.entry.seconds > PiperLongestSeconds)
            outside << unit.takeName;
        ++takesOf[unit.entry.speaker];
    }
    if (!outside.isEmpty())
        m_report.addNote(QStringLiteral("Записей короче 0,5 с или длиннее 15 с: %1 (первая: "
                                        "\"%2\"); обучение их не любит")
                             .arg(outside.size())
                             .arg(outside.first()));
    for (auto it = takesOf.cbegin(); it != takesOf.cend(); ++it)
        if (it.value() < 2)
            m_report.addNote(QStringLiteral("У диктора \"%1\" записей: %2; обучению нужно хотя "
                                            "бы 2, чтобы отделить проверочные")
                                 .arg(it.key())
                                 .arg(it.value()));
}

void DatasetEngine::dropWorkFolder()
{
    if (!m_folder)
        return;
    // The path is saved before reset() destroys the object that knows it. SoX processes that are
    // still ending may write there, so the idle handler from the constructor deletes the folder
    // once they are gone.
    if (m_pool.isBusy())
        m_abandoned = m_folder->workPath();
    m_folder.reset();
}

// Ends the run from whichever stage it is in. The engine then counts as finished rather than
// cancelled, so the message in the report reaches the user in the ordinary way.
void DatasetEngine::fail(const QString &reason)
{
    if (!reason.isEmpty())
        m_report.setFatal(reason);
    // As in cancel(), the runs stop before the folder they write to is dropped.
    m_runs.cancel();
    dropWorkFolder();
    m_stage = Stage::Finish;
    m_finished = true;
}

} // namespace lexivo
