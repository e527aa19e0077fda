/*
 * Carries one spoken word from the record command to a file in the takes folder. Starting opens a
 * work folder and a capture into it; ending closes the capture and packs the folder into a job;
 * ProcessTake turns the job into a processed take, which complete() files or turns down. stop()
 * runs that whole chain on the calling thread, while a caller of end() may process the job
 * elsewhere and bring the result to complete() later. The work folder has one owner at a time: the
 * recorder while recording, then the job, then the processed take.
 */
#include "TakeRecorder.h"

#include "FileReplacement.h"
#include "LogCategories.h"
#include "RecordingWorkFolder.h"
#include "SharedHelpers.h"
#include "SoundPlayback.h"
#include "TakeNames.h"
#include "TakeStore.h"

#include <QFile>
#include <QFileInfo>

namespace lexivo
{

namespace
{

// Why a faulty take was refused, in words that end "Повторите: …". The clip
// light refuses a take whose check found nothing else.
QString RefusalOf(const QString &verdict)
{
    if (verdict == QStringLiteral("short"))
        return QStringLiteral("слишком коротко");
    if (verdict == QStringLiteral("empty"))
        return QStringLiteral("в записи нет звука");
    // Any verdict not named above ends here, "clipped" included, so a new kind of verdict needs
    // its own line or the user is told of an overload.
    return QStringLiteral("перегрузка");
}

} // namespace

TakeRecorder::TakeRecorder(SoundCapture &capture, SoundPlayback &playback, QObject *parent)
    : QObject(parent), m_capture(capture), m_playback(playback)
{
}

TakeRecorder::~TakeRecorder() = default;

QString TakeRecorder::refusalOf(const QString &word)
{
    if (TakeNames::CanNameNewTake(word))
        return QString();
    // Shown with its TAB, CR and LF written out: the user has to see what is in the way.
    const QString shown = TakeNames::Shown(word);
    LogInfo(LogAudio(), QStringLiteral("word refused, it cannot name a file: %1").arg(shown));
    return QStringLiteral("Слово \"") + shown +
           QStringLiteral("\" не может быть именем файла. Запись не начата.");
}

TakeRecorder::Outcome TakeRecorder::toggle(const QString &word, const RecordingSettings &settings,
                                           const RecorderPaths &paths, TakeRequest request)
{
    if (word.isEmpty())
        return {};
    // Each half of the request serves one end of a take: the pre-roll is used only when starting,
    // the dropped tail and the refusal of faulty takes only when stopping.
    return m_recording ? stop(settings, paths, request)
                       : start(word, settings, paths, request.preRollMs);
}

TakeRecorder::Outcome TakeRecorder::start(const QString &word, const RecordingSettings &settings,
                                          const RecorderPaths &paths, int preRollMs)
{
    Outcome outcome;
    outcome.kind = Outcome::Kind::NotStarted;
    outcome.reason = refusalOf(word);
    // A word that cannot name a file is turned down before playback or the capture is touched.
    if (!outcome.reason.isEmpty())
        return outcome;
    if (m_playback.isPlaying())
        m_playback.stop();

    const WavFormat format = settings.format();
    QString error;
    // Names the word, so that a recording left by a crash can be kept.
    m_workDir = RecordingWorkFolder::Create(
        JoinPath(paths.recordDir, QStringLiteral(".lexivo-XXXXXX")), word, format, &error);
    if (!m_workDir) {
        outcome.reason = error;
        return outcome;
    }
    if (!m_capture.startTake(m_workDir->filePath(RecordingWorkFolder::TakeName), format, preRollMs,
                             &error)) {
        // The capture was given a file inside the work folder, so it lets go of the take before
        // the folder is released.
        m_capture.abandonTake();
        m_workDir.reset();
        outcome.reason = error;
        return outcome;
    }
    // Word and flag are set only once the capture runs, and before the signal, so that a slot
    // asking isRecording() or recordingWord() gets the new take.
    m_word = word;
    m_recording = true;
    Q_EMIT recordingChanged(true);
    outcome.kind = Outcome::Kind::Started;
    return outcome;
}

TakeRecorder::Outcome TakeRecorder::stop(const RecordingSettings &settings,
                                         const RecorderPaths &paths, const TakeRequest &request)
{
    Ending ending = end(settings, paths, request);
    // Without a job there is nothing to process: the recorder was idle or the capture failed, and
    // the outcome already says which.
    if (!ending.job)
        return ending.outcome;
    QStringList notes;
    const auto note = [&notes](const QString &text) { notes << text; };
    Outcome outcome = complete(ProcessTake(std::move(*ending.job), {note, m_confirm}));
    // The news told during processing goes before the notes of storing: news "A" and a storing
    // note "B" come out as "A", "B".
    outcome.notes = notes + outcome.notes;
    return outcome;
}

TakeRecorder::Ending TakeRecorder::end(const RecordingSettings &settings,
                                       const RecorderPaths &paths, const TakeRequest &request)
{
    Ending ending;
    if (!m_recording)
        return ending;
    QString captureError;
    const bool finished = m_capture.finishTake(request.dropTailMs, &captureError);
    const bool clipLight = m_capture.lastTakeClipped();
    // The next take is most likely made in the format chosen now.
    m_capture.prepare(settings.format());
    // While the signal below is emitted, m_word and m_workDir still belong to the ended take; a
    // directly connected slot must not start another one before they are handed to the job.
    m_recording = false;
    Q_EMIT recordingChanged(false);
    if (!finished) {
        m_workDir.reset();
        ending.outcome.reason = captureError;
        ending.outcome.kind = Outcome::Kind::NotStored;
        return ending;
    }
    // The values follow the order of TakeJob's fields, and three neighbours are bools, so a swap
    // would compile unnoticed. The raw capture is kept only when there is a store to take it.
    // Settings and paths are those given at the end of the take, not at its start. Moving the
    // folder out leaves m_workDir null for the next take.
    ending.job = TakeJob{m_word,
                         settings,
                         paths,
                         request.refuseFaulty,
                         m_store != nullptr,
                         clipLight,
                         std::move(m_workDir)};
    return ending;
}

TakeRecorder::Outcome TakeRecorder::complete(ProcessedTake take)
{
    Outcome outcome;
    switch (take.kind) {
    // Empty and refused takes return before store(), which is what leaves the word's earlier file
    // untouched.
    case ProcessedTake::Kind::Empty:
        outcome.kind = Outcome::Kind::Empty;
        outcome.reason = QStringLiteral("в записи нет звука");
        return outcome;
    case ProcessedTake::Kind::Refused:
        outcome.kind = Outcome::Kind::Refused;
        outcome.check = take.check;
        outcome.reason = RefusalOf(take.check.verdict);
        return outcome;
    case ProcessedTake::Kind::Ready:
        break;
    }
    // Copied first, because store() takes the whole processed take away.
    const TakeCheckResult check = take.check;
    outcome = store(std::move(take));
    if (outcome.kind == Outcome::Kind::Stored)
        outcome.check = check;
    return outcome;
}

TakeRecorder::Outcome TakeRecorder::discard()
{
    Outcome outcome;
    if (!m_recording)
        return outcome;
    m_capture.abandonTake();
    m_workDir.reset();
    m_recording = false;
    Q_EMIT recordingChanged(false);
    outcome.kind = Outcome::Kind::Discarded;
    return outcome;
}

TakeRecorder::Outcome TakeRecorder::store(ProcessedTake take)
{
    Outcome outcome;
    outcome.failedSteps = std::move(take.failedSteps);
    outcome.notes = std::move(take.notes);
    // The folder belongs to the by-value parameter, so the reference holds until this method
    // returns; a ready take must arrive with its folder.
    RecordingWorkFolder &workDir = *take.workDir;
    const QString newTake = workDir.filePath(RecordingWorkFolder::TakeName);
    const QString target = JoinPath(take.paths.recordDir, TakeNames::FileNameFor(take.word));
    // Failed steps block storing only when there is something to lose: with an earlier file the
    // new take stays aside, without one it is stored and a note names the failed steps.
    if (!outcome.failedSteps.isEmpty() && QFileInfo::exists(target))
        return keepEarlierTake(target, workDir, outcome);
    QString error;
    const bool stored = m_store ? m_store->store(target, newTake, workDir.path(), &error)
                                : ReplaceFile(newTake, target, &error);
    if (!stored) {
        // Marked before returning, since the folder's owner ends with this call and the reason
        // below sends the user to the file inside it.
        workDir.keepOnPurpose(QStringLiteral("the take could not be stored: ") + error);
        outcome.reason = QStringLiteral("Не могу сохранить запись в файл ") + target +
                         QStringLiteral(": ") + error +
                         QStringLiteral("\nЗапись осталась в файле ") + newTake;
        outcome.kind = Outcome::Kind::NotStored;
        return outcome;
    }
    outcome.kind = Outcome::Kind::Stored;
    outcome.takePath = target;
    if (!outcome.failedSteps.isEmpty())
        outcome.notes << QStringLiteral(
                             "Запись сохранена без шагов обработки, которые не удались:\n") +
                             outcome.failedSteps.join(QLatin1Char('\n'));
    return outcome;
}

// A take that went without some of its steps does not replace a good one: the
// earlier take stays, and the new recording stays in the work folder for the user.
TakeRecorder::Outcome TakeRecorder::keepEarlierTake(const QString &target,
                                                    RecordingWorkFolder &workDir, Outcome outcome)
{
    // The outcome arrives with its failed steps and notes filled in and keeps them; only the
    // reason and the kind are added here.
    workDir.keepOnPurpose(QStringLiteral("an earlier take was kept: ") +
                          outcome.failedSteps.join(QLatin1Char('\n')));
    outcome.reason = QStringLiteral("Запись не сохранена: не удались шаги обработки:\n") +
                     outcome.failedSteps.join(QLatin1Char('\n')) +
                     QStringLiteral("\nПрежняя запись ") + target +
                     QStringLiteral(" оставлена без изменений. Новая запись без обработки лежит "
                                    "в файле ") +
                     workDir.filePath(RecordingWorkFolder::TakeName);
    outcome.kind = Outcome::Kind::NotStored;
    return outcome;
}

} // namespace lexivo
