/*
 * Runs the recording of takes, one at a time with toggleTake() or hands-free through a
 * SittingController. In a sitting, sound blocks go from the capture to the controller, whose
 * signals start and end takes in the shared recorder; ended takes pass through the queue and come
 * back to sittingTakeProcessed() to be stored and reported. Both ways meet in keepVerdict(), which
 * writes the verdict and updates the marks. m_busy sums up recording, storing and sitting, and
 * guards the list and the current word. A run narrows either way to chosen words and restores the
 * earlier position when it ends.
 */
#include "RecordingSession.h"

#include "ProgramSettings.h"
#include "RedoMarks.h"
#include "SoundCapture.h"
#include "StoredVerdict.h"
#include "TakeNames.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace lexivo
{

RecordingSession::RecordingSession(ProgramSettings &settings, SoundCapture &capture,
                                   SoundPlayback &playback, QObject *parent)
    : QObject(parent), m_settings(settings), m_capture(capture), m_listMemory(settings),
      m_recorder(capture, playback),
      m_queue([this](TakeQueue::Done done) { sittingTakeProcessed(std::move(done)); })
{
    // A take said again keeps the earlier one in the history, whoever records it.
    m_recorder.setStore(&m_changes);
    connect(&m_recorder, &TakeRecorder::recordingChanged, this, [this](bool recording) {
        Q_EMIT recordingChanged(recording);
        updateBusy();
    });
}

RecordingSession::~RecordingSession()
{
    // The listener holds a bare pointer to the sitting's controller, and the capture belongs to
    // someone else, so it is detached before the members go.
    m_capture.setBlockListener({});
}

bool RecordingSession::replaceWords(const QStringList &words)
{
    if (m_busy || isInRun())
        return false;
    m_words.setStringList(words);
    m_row = -1;
    Q_EMIT wordsReplaced();
    return true;
}

bool RecordingSession::selectRow(int row)
{
    if (m_busy || row < -1 || row >= m_words.rowCount())
        return false;
    if (isInRun()) {
        // The view follows the run, also to a word without a row.
        if (row == m_row)
            return true;
        const auto found = std::find_if(m_run.cbegin(), m_run.cend(),
                                        [row](const RunWord &word) { return word.row == row; });
        // Run words that the list lacks carry row -1, so without the test for a negative row,
        // selecting nothing would jump to one of them.
        if (row < 0 || found == m_run.cend())
            return false;
        moveInRun(int(found - m_run.cbegin()));
        return true;
    }
    setCurrent(row, row < 0 ? m_word : m_words.stringList().at(row));
    return true;
}

bool RecordingSession::setCurrentWord(const QString &word)
{
    // While changes are refused, setting the word already shown still counts as success.
    if (m_busy || isInRun())
        return word == m_word;
    setCurrent(m_row, word);
    return true;
}

bool RecordingSession::startRun(const QStringList &words, QString *error)
{
    if (m_busy) {
        *error = QStringLiteral("Идёт запись");
        return false;
    }
    QList<RunWord> run;
    const QStringList list = m_words.stringList();
    // Repeated words are taken once, and indexOf gives the first row of a word listed twice. With
    // the list a, b, c the words c, x, a, c become c (2), x (-1), a (0), and after the sort a, c,
    // x.
    for (const QString &word : words)
        if (!word.isEmpty() && std::none_of(run.cbegin(), run.cend(),
                                            [&word](const RunWord &in) { return in.word == word; }))
            run.append({int(list.indexOf(word)), word});
    if (run.isEmpty()) {
        *error = QStringLiteral("Нет отмеченных слов");
        return false;
    }
    // The list's order; the words it lacks after its own, as they came.
    const auto place = [](const RunWord &word) {
        // Row -1 would sort to the front, so missing words get the largest value instead; the
        // stable sort keeps their given order.
        return word.row < 0 ? std::numeric_limits<int>::max() : word.row;
    };
    std::stable_sort(run.begin(), run.end(),
                     [&place](const RunWord &a, const RunWord &b) { return place(a) < place(b); });
    // A run started over another keeps the place saved by the first, so the end returns to where
    // the user was before both.
    if (!isInRun()) {
        m_keptRow = m_row;
        m_keptWord = m_word;
    }
    m_run = std::move(run);
    m_runStored.clear();
    moveInRun(0);
    Q_EMIT runChanged(true);
    return true;
}

QStringList RecordingSession::runWordsLeft() const
{
    QStringList words;
    for (int i = m_runAt; i < m_run.size(); ++i)
        words << m_run.at(i).word;
    return words;
}

void RecordingSession::moveInRun(int index)
{
    m_runAt = index;
    setCurrent(m_run.at(index).row, m_run.at(index).word);
}

bool RecordingSession::advanceRun()
{
    if (!isInRun() || m_sitting)
        return false;
    if (m_runAt + 1 < m_run.size())
        moveInRun(m_runAt + 1);
    else
        endRun();
    return true;
}

void RecordingSession::endRun()
{
    if (!isInRun() || m_busy)
        return;
    finishRun(QStringLiteral("Отмеченные слова записаны: %1 из %2")
                  .arg(m_runStored.size())
                  .arg(m_run.size()));
}

void RecordingSession::finishRun(const QString &summary)
{
    // The run is emptied first, so that slots of the signals below already see isInRun() as false.
    // The kept row is still valid because replaceWords() is refused during a run.
    m_run.clear();
    setCurrent(m_keptRow, m_keptWord);
    Q_EMIT runChanged(false);
    Q_EMIT runEnded(summary);
}

void RecordingSession::setCurrent(int row, const QString &word)
{
    if (row == m_row && word == m_word)
        return;
    m_row = row;
    m_word = word;
    Q_EMIT currentChanged(m_row, m_word);
}

void RecordingSession::updateBusy()
{
    // A new reason to be busy belongs in this sum, and whatever changes one of its parts has to
    // call updateBusy() afterwards.
    const bool busy = m_recorder.isRecording() || m_storing || m_sitting;
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged(m_busy);
}

TakeRecorder::Outcome RecordingSession::toggleTake()
{
    if (m_sitting)
        return {};
    const RecordingSettings settings = RecordingSettings::Of(m_settings);
    const RecorderPaths paths = RecorderPaths::Of(m_settings);
    // Starting a take uses the word shown. Its result goes straight back, as there is no verdict
    // to keep yet.
    if (!m_recorder.isRecording())
        return m_recorder.toggle(m_word, settings, paths);
    // Busy until the take is cleaned and stored, under the word it started with.
    m_storing = true;
    TakeRecorder::Outcome outcome = m_recorder.toggle(m_recorder.recordingWord(), settings, paths);
    // The verdict is kept while m_storing still holds, so slots called on the way find the session
    // busy.
    keepVerdict(outcome);
    m_storing = false;
    updateBusy();
    return outcome;
}

TakeRecorder::Outcome RecordingSession::discardTake()
{
    if (m_sitting)
        return {};
    if (m_recorder.isRecording())
        return m_recorder.discard();
    // With no take to throw away, the same command stops the run; outside a run endRun() does
    // nothing.
    endRun();
    return {};
}

void RecordingSession::newTakeStored(const QString &takePath, QStringList *notes)
{
    const QString word = TakeNames::WordOf(takePath);
    // A set, so a word recorded twice counts once in the run's summary.
    if (isInRun())
        m_runStored.insert(word);
    RedoMarks marks(QFileInfo(takePath).absolutePath());
    QString error;
    if (!marks.unmark(word, &error))
        notes->append(error);
    Q_EMIT takeStored(takePath);
}

bool RecordingSession::startSitting(QString *error)
{
    if (m_busy) {
        *error = QStringLiteral("Идёт запись");
        return false;
    }
    // The controller, the queue and the slots name a word by its index in this copy. In a run it
    // holds every run word, also those already passed, so the index equals the position in m_run.
    m_sittingWords = m_words.stringList();
    if (isInRun()) {
        m_sittingWords.clear();
        for (const RunWord &word : std::as_const(m_run))
            m_sittingWords << word.word;
    }
    if (m_sittingWords.isEmpty()) {
        *error = QStringLiteral("Список слов пуст");
        return false;
    }
    m_sitting = std::make_unique<SittingController>(m_sittingWords, m_settings.sittingPauseMs());
    SittingController *sitting = m_sitting.get();
    sitting->setCatchRepeats(m_settings.catchRepeats.value());
    m_taken.clear();
    sitting->setNextWord([this](int word) { return nextSittingWord(word); });
    connect(sitting, &SittingController::stateChanged, this,
            &RecordingSession::sittingStateChanged);
    connect(sitting, &SittingController::statusChanged, this, &RecordingSession::sittingNews);
    connect(sitting, &SittingController::wordChanged, this, &RecordingSession::showSittingWord);
    connect(sitting, &SittingController::takeStarted, this, &RecordingSession::startSittingTake);
    connect(sitting, &SittingController::takeEnded, this, &RecordingSession::endSittingTake);
    connect(sitting, &SittingController::takeDiscarded, this, [this] { m_recorder.discard(); });
    // sittingFinished() destroys the controller that sends this signal. The queued connection lets
    // the controller return from its own code first.
    connect(sitting, &SittingController::finished, this, &RecordingSession::sittingFinished,
            Qt::QueuedConnection);
    updateBusy();
    Q_EMIT sittingStarted();
    const WavFormat format = RecordingSettings::Of(m_settings).format();
    m_capture.prepare(format);
    m_capture.setBlockListener([sitting](const InputBlock &block) { sitting->feed(block); });
    // A run goes on at its current word; a list with no row selected starts at the top.
    const int start = isInRun() ? m_runAt : std::max(0, m_row);
    showSittingWord(start);
    sitting->start(start, format.rate);
    return true;
}

void RecordingSession::showSittingWord(int word)
{
    if (isInRun())
        moveInRun(word);
    else
        setCurrent(word, m_sittingWords.at(word));
}

void RecordingSession::stopSitting(bool keepTake)
{
    if (m_sitting)
        m_sitting->stop(keepTake);
}

void RecordingSession::stopSittingByKey()
{
    if (m_sitting)
        m_sitting->stopByKey();
}

void RecordingSession::sittingBack()
{
    if (m_sitting)
        m_sitting->goBack();
}

void RecordingSession::finishBeforeQuit()
{
    // Stopping comes first, so that the last take is handed to the queue before finishAll()
    // empties it.
    stopSitting(true);
    m_queue.finishAll();
}

void RecordingSession::sittingFinished(const QString &summary)
{
    // Detached before the reset, since the listener would otherwise feed a destroyed controller.
    // The reset in turn precedes updateBusy(), which counts an existing sitting as busy.
    m_capture.setBlockListener({});
    m_sitting.reset();
    updateBusy();
    Q_EMIT sittingEnded(m_stopReason.isEmpty() ? summary
                                               : summary + QStringLiteral(". ") + m_stopReason);
    m_stopReason.clear();
    // A sitting over a run is the run: it ends with it.
    if (isInRun())
        finishRun(QString());
}

void RecordingSession::startSittingTake(int word, int preRollMs)
{
    TakeRequest request;
    request.preRollMs = preRollMs;
    const auto outcome =
        m_recorder.toggle(m_sittingWords.at(word), RecordingSettings::Of(m_settings),
                          RecorderPaths::Of(m_settings), request);
    if (outcome.kind == TakeRecorder::Outcome::Kind::Started)
        return;
    // The summary would hide why the sitting ended: it keeps the reason.
    m_stopReason = outcome.reason;
    // The controller still exists after this call, because its end arrives through the queued
    // connection; sittingFinished() then adds the reason to the summary and clears it.
    m_sitting->stop(false);
}

void RecordingSession::endSittingTake(int word, int dropTailMs)
{
    // Nothing records when the take could not be started, and then there is nothing to end.
    if (!m_recorder.isRecording())
        return;
    // Entered before the take is cleaned, so that the search for the next word passes over it
    // meanwhile; reportSittingTake() removes it again if the take is not stored.
    m_taken.insert(m_sittingWords.at(word));
    TakeRequest request;
    request.dropTailMs = dropTailMs;
    request.refuseFaulty = true;
    TakeRecorder::Ending ending =
        m_recorder.end(RecordingSettings::Of(m_settings), RecorderPaths::Of(m_settings), request);
    // A job means that cleaning is still to do and the result comes later through the queue;
    // without one the outcome is final and is reported at once.
    if (ending.job)
        m_queue.add(word, std::move(*ending.job));
    else
        reportSittingTake(word, ending.outcome);
}

// On as after an F2 take, skipping recorded words when the user asks; with
// every word recorded the list is done.
int RecordingSession::nextSittingWord(int word) const
{
    // The run's words all have takes: none is skipped.
    if (isInRun() || !m_settings.skipRecorded.value())
        return word + 1;
    // The word just said is on its way too: its take ends after this.
    QSet<QString> taken = m_taken;
    // Added to a local copy, because m_taken holds only words whose takes have really ended.
    taken.insert(m_sittingWords.at(word));
    // The search wraps round: from word 3 of 4 it can return 0 for a word passed earlier, and -1
    // when none is left.
    return m_recorded.nextUnrecorded(m_sittingWords, word, taken);
}

void RecordingSession::sittingTakeProcessed(TakeQueue::Done done)
{
    for (const QString &news : std::as_const(done.news))
        Q_EMIT sittingNews(news);
    TakeRecorder::Outcome outcome = m_recorder.complete(std::move(done.take));
    // Runs before the report, because it adds its own failures to the notes that the report sends
    // out.
    keepVerdict(outcome);
    reportSittingTake(done.word, outcome);
}

// The verdict goes beside the take and into the list's marks, whoever
// recorded it, so that the check, the list and the review say the same; the
// word's mark "to redo" ends.
void RecordingSession::keepVerdict(TakeRecorder::Outcome &outcome)
{
    if (outcome.kind != TakeRecorder::Outcome::Kind::Stored)
        return;
    const StoredVerdict verdict{outcome.check.verdict, outcome.check.problem};
    if (const QString error = verdict.write(outcome.takePath); !error.isEmpty())
        outcome.notes << error;
    const QString word = TakeNames::WordOf(outcome.takePath);
    // A take without a problem passes empty text, which clears the mark left by an earlier take of
    // the word.
    if (const QString error = m_recorded.setProblem(word, outcome.check.problem); !error.isEmpty())
        outcome.notes << error;
    Q_EMIT takeProblemsChanged();
    newTakeStored(outcome.takePath, &outcome.notes);
}

void RecordingSession::reportSittingTake(int word, const TakeRecorder::Outcome &outcome)
{
    using Kind = TakeRecorder::Outcome::Kind;
    for (const QString &note : outcome.notes)
        Q_EMIT sittingNews(note);
    if (outcome.kind == Kind::Stored)
        Q_EMIT sittingTakeStored(outcome.takePath, outcome.check);
    QString refusal;
    if (outcome.kind == Kind::Refused || outcome.kind == Kind::Empty)
        refusal = outcome.reason;
    else if (outcome.kind != Kind::Stored)
        // Why (a full disk, a folder that cannot be written): the speaker
        // should not say the word again in vain.
        refusal = QStringLiteral("запись не сохранена") +
                  (outcome.reason.isEmpty() ? QString()
                                            : QStringLiteral(": ") + outcome.reason.simplified());
    // The word counts as unrecorded again, unless an earlier take of it exists, so a sitting that
    // skips recorded words can return to it.
    if (outcome.kind != Kind::Stored)
        m_taken.remove(m_sittingWords.at(word));
    // The sitting may have ended while the take was in the queue; the take is stored all the same,
    // and only the answer to the controller falls away.
    if (m_sitting)
        m_sitting->takeChecked(word, outcome.kind == Kind::Stored, refusal);
}

} // namespace lexivo
