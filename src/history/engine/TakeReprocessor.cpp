#include "TakeReprocessor.h"

#include "FileReplacement.h"
#include "ProcessingChain.h"
#include "RawCapture.h"
#include "SharedHelpers.h"
#include "TakeHistory.h"
#include "TakeListing.h"
#include "TakeNames.h"
#include "TakeUndoStack.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace lexivo
{

TakeReprocessor::TakeReprocessor(RecordingSettings settings, RecorderPaths paths,
                                 TakeUndoStack &undo, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_paths(std::move(paths)), m_undo(undo)
{
}

TakeReprocessor::~TakeReprocessor() = default;

void TakeReprocessor::start(const QStringList &words)
{
    m_queue = words;
    if (m_queue.isEmpty())
        for (const QString &name : ListTakes(m_paths.recordDir))
            m_queue << TakeNames::WordOf(name);
    m_total = int(m_queue.size());
    m_finished = 0;
    m_ended = false;
    if (m_total == 0) {
        end();
        return;
    }
    m_pool.start([this] { return nextTake(); });
}

// The raw capture is linked into the work folder: it stays with the earlier
// take as that becomes a version, and goes with the new take as its own.
std::optional<SoxJob> TakeReprocessor::nextTake()
{
    while (!m_queue.isEmpty()) {
        Take take;
        take.word = m_queue.takeFirst();
        const TakeHistory history(m_paths.recordDir);
        const QString raw = RawCapture::In(history.currentFolder(take.word));
        if (raw.isEmpty()) {
            m_summary.withoutRaw << take.word;
            conclude(take.word, QString());
            continue;
        }
        take.work = std::make_unique<QTemporaryDir>(
            JoinPath(m_paths.recordDir, QStringLiteral(".reclean-XXXXXX")));
        const QString input = take.work->filePath(QStringLiteral("temp.wav"));
        const QString linked = take.work->filePath(QFileInfo(raw).fileName());
        QString error;
        if (!take.work->isValid() ||
            ::link(QFile::encodeName(raw).constData(), QFile::encodeName(linked).constData()) !=
                0 ||
            !RawCapture::Unpack(raw, input, &error)) {
            m_summary.failed << take.word + QStringLiteral(": ") +
                                    (error.isEmpty() ? take.work->path() : error);
            conclude(take.word, QString());
            continue;
        }
        QFile settings(take.work->filePath(RawCapture::SettingsName));
        if (settings.open(QIODevice::WriteOnly))
            settings.write(RawCapture::SettingsText(m_settings).toUtf8());
        take.steps = ProcessingChain(m_settings, m_paths, input,
                                     take.work->filePath(QStringLiteral("temp2.wav")));
        auto &placed = m_running[take.word] = std::move(take);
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
    const ProcessingStep &step = take.steps.at(take.next++);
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
    job.ended = [this, word](const SoxRun &run) { stepEnded(word, run); };
    return job;
}

void TakeReprocessor::stepEnded(const QString &word, const SoxRun &run)
{
    Take &take = m_running.at(word);
    QString error;
    if (!run.succeeded) {
        conclude(word, run.error);
        return;
    }
    if (!ReplaceFile(take.work->filePath(QStringLiteral("temp2.wav")),
                     take.work->filePath(QStringLiteral("temp.wav")), &error)) {
        conclude(word, error);
        return;
    }
    if (take.next < take.steps.size()) {
        if (std::optional<SoxJob> job = jobFor(take))
            m_pool.add(std::move(*job));
    } else {
        conclude(word, QString());
    }
}

void TakeReprocessor::conclude(const QString &word, const QString &failure)
{
    const auto found = m_running.find(word);
    if (found != m_running.end()) {
        QString error = failure;
        QString version;
        const QString work = found->second.work->path();
        if (error.isEmpty() &&
            TakeHistory(m_paths.recordDir)
                .store(word, JoinPath(work, QStringLiteral("temp.wav")), work, &version, &error)) {
            ++m_summary.done;
            m_replaced.append({word, version});
        } else {
            m_summary.failed << word + QStringLiteral(": ") + error;
        }
        m_running.erase(found);
    }
    Q_EMIT progress(++m_finished, m_total);
    if (m_finished == m_total)
        end();
}

void TakeReprocessor::stop()
{
    if (m_ended)
        return;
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
    m_ended = true;
    if (!m_replaced.isEmpty())
        m_undo.push(m_paths.recordDir, m_replaced);
    m_replaced.clear();
    Q_EMIT finished();
}

} // namespace lexivo
