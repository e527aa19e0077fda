#pragma once

#include "ListSession.h"
#include "RecordedWords.h"
#include "SittingController.h"
#include "TakeQueue.h"
#include "TakeRecorder.h"
#include "TakeUndoStack.h"

#include <QObject>
#include <QSet>
#include <QStringListModel>

#include <memory>

namespace lexivo
{

class ProgramSettings;
class SoundCapture;
class SoundPlayback;

// The one owner of a take's life in the window: the word list and the word
// shown, the recorder that F2 and the sitting share, the queue that cleans a
// sitting's takes, the undo stack of take changes, the sitting's controller,
// and one busy state. A take records or a sitting runs: the session is busy,
// the list and the word shown do not change under the take, and every command
// that changes or plays takes asks isBusy() first. Windows bind to it and keep
// no take state of their own.
class RecordingSession : public QObject
{
    Q_OBJECT
public:
    RecordingSession(ProgramSettings &settings, SoundCapture &capture, SoundPlayback &playback,
                     QObject *parent = nullptr);
    ~RecordingSession() override;

    // The words, for a view to show; only the session changes them.
    QAbstractItemModel *wordModel() { return &m_words; }
    QStringList words() const { return m_words.stringList(); }
    int currentRow() const { return m_row; }
    // The word shown: the current row's, or one typed into the word field.
    QString currentWord() const { return m_word; }
    // Each is refused (false) while the session is busy. During a run of
    // chosen words the list stays, only the run's rows can be selected, and
    // no word can be typed.
    bool replaceWords(const QStringList &words);
    // -1 selects nothing and keeps the word shown.
    bool selectRow(int row);
    bool setCurrentWord(const QString &word);

    // A run over chosen words of the list ("Записать отмеченные"): F2 or a
    // sitting records just these words, in the list's order, each stored
    // under its own word, while the list stays as it is. The words found in
    // the list move its current row over their rows; a word the list lacks
    // follows them, shown without a row. When the run ends or is stopped the
    // row and the word shown before it come back. False with the reason when
    // busy or when no word is given.
    bool startRun(const QStringList &words, QString *error);
    bool isInRun() const { return !m_run.isEmpty(); }
    // The words of the run still to come, the current one first.
    QStringList runWordsLeft() const;
    // After a take stored by F2: on to the next word of the run, or the end
    // of the run. False when no run is going on.
    bool advanceRun();
    // Esc between takes: the run stops.
    void endRun();
    // The row the list was at before a run, which the settings keep.
    int rowToKeep() const { return isInRun() ? m_keptRow : m_row; }

    bool isBusy() const { return m_busy; }
    bool isSitting() const { return m_sitting != nullptr; }

    TakeRecorder &recorder() { return m_recorder; }
    TakeUndoStack &takeChanges() { return m_changes; }
    // Which words have takes, for the marks, the progress and the skips.
    RecordedWords &recordedWords() { return m_recorded; }
    const RecordedWords &recordedWords() const { return m_recorded; }
    // The list that the next start reopens.
    ListSession &listMemory() { return m_listMemory; }
    SittingController *sitting() const { return m_sitting.get(); }

    // F2 without a sitting: starts a take of the word shown, or ends the take
    // and stores it under the word it was started for.
    TakeRecorder::Outcome toggleTake();
    // Esc: a take being recorded is thrown away.
    TakeRecorder::Outcome discardTake();

    // Starts a sitting at the current row; false, with the reason in `error`,
    // when it cannot (an empty list, a busy session).
    bool startSitting(QString *error);
    // Ends a running sitting; a take being recorded is stored when keepTake.
    void stopSitting(bool keepTake);
    // The record key during a sitting: just after a word its take ends as a
    // pause would end it; in the middle of one the take is thrown away.
    void stopSittingByKey();
    // Backspace during a sitting: the previous word is said again.
    void sittingBack();
    // The program is closing: a take being recorded ends as after a pause,
    // and every take ended is stored before this returns.
    void finishBeforeQuit();

Q_SIGNALS:
    void currentChanged(int row, const QString &word);
    void wordsReplaced();
    void busyChanged(bool busy);
    // A take started or stopped recording, before it is cleaned.
    void recordingChanged(bool recording);
    void sittingStarted();
    void sittingStateChanged(SittingController::State state);
    // A sitting's news for its status line: never a box.
    void sittingNews(const QString &text);
    void sittingTakeStored(const QString &path, const TakeCheckResult &check);
    // A stored take's verdict changed the marks of takes with a problem.
    void takeProblemsChanged();
    void sittingEnded(const QString &summary);
    void runChanged(bool inRun);
    // A new take is stored, by F2 or in a sitting, and its mark "to redo" is gone.
    void takeStored(const QString &path);
    // How many of the run's words got a take; empty after a sitting, whose
    // own summary says it.
    void runEnded(const QString &summary);

private:
    void setCurrent(int row, const QString &word);
    void updateBusy();
    void sittingFinished(const QString &summary);
    void startSittingTake(int word, int preRollMs);
    void endSittingTake(int word, int dropTailMs);
    void sittingTakeProcessed(TakeQueue::Done done);
    void reportSittingTake(int word, const TakeRecorder::Outcome &outcome);
    void keepVerdict(TakeRecorder::Outcome &outcome);
    int nextSittingWord(int word) const;
    void moveInRun(int index);
    void finishRun(const QString &summary);
    // A new take of the word ends its mark "to redo"; a mark that cannot be
    // cleared is told.
    void newTakeStored(const QString &takePath, QStringList *notes);
    void showSittingWord(int word);

    struct RunWord {
        int row; // -1 for a word that the list lacks
        QString word;
    };

    ProgramSettings &m_settings;
    SoundCapture &m_capture;
    QStringListModel m_words;
    int m_row = -1;
    QString m_word;
    RecordedWords m_recorded;
    ListSession m_listMemory;
    TakeUndoStack m_changes;
    TakeRecorder m_recorder;
    // Cleans and checks a sitting's ended takes while the next word is heard.
    TakeQueue m_queue;
    std::unique_ptr<SittingController> m_sitting;
    QStringList m_sittingWords;
    QList<RunWord> m_run;
    int m_runAt = 0;
    int m_keptRow = -1;
    QString m_keptWord;
    // The run's words that got a take.
    QSet<QString> m_runStored;
    // Words whose takes ended in this sitting and were not refused.
    QSet<QString> m_taken;
    QString m_stopReason;   // why a take could not start, when that ended the sitting
    bool m_storing = false; // an F2 take is being cleaned and stored
    bool m_busy = false;
};

} // namespace lexivo
