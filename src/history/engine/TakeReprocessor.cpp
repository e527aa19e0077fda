/*
 * Sends words through the SoX pool one step at a time. nextTake() prepares a work folder and hands
 * out a take's first step, stepEnded() turns each output into the next input and queues the step
 * after it, and conclude() judges the result and stores it. The callbacks share m_queue, m_running
 * and two counters. The run ends when m_finished reaches m_total, so a word taken from the queue
 * has to reach conclude() once, whether it succeeds, fails or is skipped; stop() settles the rest
 * itself.
 */
#include "TakeReprocessor.h"

#include "FileReplacement.h"
#include "FolderHandle.h"
#include "ProcessingChain.h"
#include "RawCapture.h"
#include "SharedHelpers.h"
#include "TakeHistory.h"
#include "TakeListing.h"
#include "TakeNames.h"
#include "TakeUndoStack.h"
#include "WholeFileWrite.h"

#include <QFile>

namespace lexivo
{

namespace
{

// The work folders of the takes being cleaned, inside the takes folder so
// that a new take is renamed into place.
const QString WorkPrefix = QStringLiteral(".reclean-");

} // namespace

// Holds `undo` by reference and pushes into it from end(), so the stack must outlive this object.
TakeReprocessor::TakeReprocessor(RecordingSettings settings, RecorderPaths paths,
                                 TakeUndoStack &undo, QObject *parent)
    : QObject(parent), m_settings(settings), m_paths(std::move(paths)), m_undo(undo)
{
}

TakeReprocessor::~TakeReprocessor() = default;

bool TakeReprocessor::RemoveLeftovers(const QString &takesFolder, QString *error)
{
    const std::optional<FolderHandle> takes = FolderHandle::Open(takesFolder, error);
    if (!takes)
        return false;
    // The first folder that cannot be removed ends the tidying, and recoverAll() is then not
    // reached.
    for (const QString &name : takes->entries(FolderHandle::Kind::Folder))
        if (name.startsWith(WorkPrefix) && !takes->removeTree(name, error))
            return false;
    return TakeHistory(takesFolder).recoverAll(error);
}

void TakeReprocessor::start(const QStringList &words)
{
    m_queue = words;
    // An empty list means the whole folder. If that holds no takes either, m_total stays 0 and the
    // run ends below.
    if (m_queue.isEmpty())
        for (const QString &name : ListTakes(m_paths.recordDir))
            m_queue << TakeNames::WordOf(name);
    m_total = int(m_queue.size());
    m_finished = 0;
    m_ended = false;
    QString error;
    // Nothing is cleaned in a folder that could not be tidied: the reason goes to `failed`, the
    // words to `stopped`, and the zero total makes the run end at once.
    if (!RemoveLeftovers(m_paths.recordDir, &error)) {
        m_summary.failed << error;
        m_summary.stopped << m_queue;
        m_queue.clear();
        m_total = 0;
    }
    // Here finished() is emitted before start() returns, so receivers must be connected
    // beforehand.
    if (m_total == 0) {
        end();
        return;
    }
    m_pool.start([this] { return nextTake(); });
}

// The raw capture is linked into the work folder: it stays with the earlier
// take as that becomes a version, and goes with the new take as its own.
// A noise profile that does not fit the capture refuses the take, as it
// would refuse to clean a take just recorded.
std::optional<SoxJob> TakeReprocessor::nextTake()
{
    while (!m_queue.isEmpty()) {
        Take take;
        take.word = m_queue.takeFirst();
        take.work = std::make_unique<QTemporaryDir>(
            JoinPath(m_paths.recordDir, WorkPrefix + QStringLiteral("XXXXXX")));
        const QString input = take.work->filePath(QStringLiteral("temp.wav"));
        QString raw;
        QString error;
        // Three outcomes: an invalid work folder sets `error`, a failed link leaves its own, and a
        // link that succeeds with an empty name means there is no raw capture, which is counted
        // apart from the failures.
        if (!take.work->isValid())
            error = take.work->errorString() + QStringLiteral(": ") + take.work->path();
        else if (TakeHistory(m_paths.recordDir)
                     .linkRawCapture(take.word, take.work->path(), &raw, &error) &&
                 raw.isEmpty()) {
            m_summary.withoutRaw << take.word;
            // The word is not in m_running yet, so this call only counts it as finished; nothing
            // is judged or stored.
            conclude(take.word, QString());
            continue;
        }
        if (error.isEmpty() && RawCapture::Unpack(take.work->filePath(raw), input, &error))
            error = NoiseProfileMismatch(m_settings, m_paths, input);
        if (!error.isEmpty()) {
            m_summary.failed << take.word + QStringLiteral(": ") + error;
            conclude(take.word, QString());
            continue;
        }
        // Measured now because the first step's output will replace temp.wav, and the judgement
        // needs the figures of the untouched capture.
        take.measures.capture = MeasureTake(input);
        // Written beside the linked capture because conclude() passes this folder to store(),
        // which takes both along with the new take.
        const QString settings = take.work->filePath(RawCapture::SettingsName);
        if (!WriteWholeFile(settings, RawCapture::SettingsText(m_settings).toUtf8(), &error)) {
            m_summary.failed << take.word + QStringLiteral(": ") + settings + QStringLiteral(": ") +
                                    error;
            conclude(take.word, QString());
            continue;
        }
        take.steps = ProcessingChain(m_settings, m_paths, input,
                                     take.work->filePath(QStringLiteral("temp2.wav")));
        // std::move() is only a cast, so take.word is still intact when it serves as the key; the
        // move itself happens in the assignment. References to map elements survive later
        // insertions, so `placed` stays valid until its entry is erased.
        auto &placed = m_running[take.word] = std::move(take);
        // With no steps to run, the unpacked capture in temp.wav is itself the new take.
        if (placed.steps.empty()) {
            conclude(placed.word, QString());
            continue;
        }
        if (std::optional<SoxJob> job = jobFor(placed))
            return job;
    }
    return std::nullopt;
}

std::optional<SoxJob> TakeReprocessor::jobFor(Take &take)
{
    // `next` moves on before the step runs, so when a step ends it already counts that step: with
    // three steps it reads 1, 2 and 3, and 3 tells stepEnded() that the take is complete.
    const ProcessingStep &step = take.steps.at(take.next++);
    // At this point temp.wav holds the output of the step before, which is the level the
    // normalising step starts from.
    if (step.normalises)
        take.measures.beforeNormalisation =
            MeasureTake(take.work->filePath(QStringLiteral("temp.wav")));
    SoxJob job;
    job.command = step.command;
    QString note, error;
    if (step.prepare && !step.prepare(job.command, &note, &error)) {
        const QString word = take.word; // conclude() drops the take
        conclude(word, step.name + QStringLiteral(": ") + error);
        return std::nullopt;
    }
    if (!note.isEmpty())
        m_summary.notes << take.word + QStringLiteral(": ") + note;
    job.workingFolder = m_paths.programDir;
    job.outputPath = take.work->filePath(QStringLiteral("temp2.wav"));
    job.shownPath = TakeNames::FileNameFor(take.word);
    const QString word = take.word;
    // The callback keeps a copy of the word rather than a reference to the take, whose entry
    // conclude() or stop() may erase.
    job.ended = [this, word](const SoxRun &run) { stepEnded(word, run); };
    return job;
}

void TakeReprocessor::stepEnded(const QString &word, const SoxRun &run)
{
    // at() throws for an unknown word, so a run may report here only while its take is still in
    // m_running.
    Take &take = m_running.at(word);
    QString error;
    if (!run.succeeded) {
        conclude(word, run.error);
        return;
    }
    // Every step reads temp.wav and writes temp2.wav; this swap is what chains them and leaves the
    // final result under the name conclude() stores.
    if (!ReplaceFile(take.work->filePath(QStringLiteral("temp2.wav")),
                     take.work->filePath(QStringLiteral("temp.wav")), &error)) {
        conclude(word, error);
        return;
    }
    if (take.next < take.steps.size()) {
        // No job means that jobFor() has already concluded the take. Concluding it again here
        // would count the word twice.
        if (std::optional<SoxJob> job = jobFor(take))
            m_pool.add(std::move(*job));
    } else {
        conclude(word, QString());
    }
}

// A cleaned take is judged as a take just recorded is: one with no sound, or
// too short, keeps the earlier take in its place.
QString TakeReprocessor::refusalOf(Take &take) const
{
    const QString cleaned = take.work->filePath(QStringLiteral("temp.wav"));
    // Without steps temp.wav is still the capture, so its measurement is reused.
    take.measures.cleaned = take.steps.empty() ? take.measures.capture : MeasureTake(cleaned);
    const TakeJudgement judgement =
        JudgeCleanedTake(take.word, m_paths, take.measures,
                         {QStringLiteral("empty"), QStringLiteral("short")}, false);
    if (judgement.kind == ProcessedTake::Kind::Ready)
        return QString();
    return QStringLiteral("запись не заменена: ") + judgement.refusal();
}

// An empty `failure` does not yet mean success: a take in m_running must still pass refusalOf()
// and store(). A word without an entry was reported by the caller and is only counted.
void TakeReprocessor::conclude(const QString &word, const QString &failure)
{
    const auto found = m_running.find(word);
    if (found != m_running.end()) {
        QString error = failure.isEmpty() ? refusalOf(found->second) : failure;
        QString version;
        const QString work = found->second.work->path();
        // The store must come before the erase below, since erasing the entry destroys its
        // QTemporaryDir and with it the folder holding the new take.
        if (error.isEmpty() &&
            TakeHistory(m_paths.recordDir)
                .store(word, JoinPath(work, QStringLiteral("temp.wav")), work, &version, &error)) {
            ++m_summary.done;
            m_replaced.append({word, version});
        } else {
            m_summary.failed << word + QStringLiteral(": ") + error;
        }
        // `word` may refer to the string inside this entry, as it does when nextTake() passes
        // placed.word, so it must not be used after this line.
        m_running.erase(found);
    }
    // The entry is gone before the signal, so a handler that calls stop() does not list this word
    // as stopped too. That stop() sets m_finished to m_total, and the end() below then returns at
    // once.
    Q_EMIT progress(++m_finished, m_total);
    if (m_finished == m_total)
        end();
}

void TakeReprocessor::stop()
{
    if (m_ended)
        return;
    // The runs are cancelled before m_running is cleared, because their callbacks look their takes
    // up there.
    m_pool.cancel();
    // A take is replaced in one step when its last run has ended, so the
    // takes under way still have their earlier take in place; dropping their
    // work folders drops only links and partial outputs.
    for (const auto &running : m_running)
        m_summary.stopped << running.first;
    m_summary.stopped << m_queue;
    m_running.clear();
    m_queue.clear();
    m_finished = m_total;
    end();
}

void TakeReprocessor::end()
{
    if (m_ended)
        return;
    // Set before finished() goes out, so that a handler calling stop() finds the run already over.
    m_ended = true;
    // A run that replaced nothing must not push, since a push empties the redo stack.
    if (!m_replaced.isEmpty())
        m_undo.push(m_paths.recordDir, m_replaced);
    m_replaced.clear();
    Q_EMIT finished();
}

} // namespace lexivo
