#pragma once

#include "SittingController.h"
#include "TakeQueue.h"
#include "TakeRecorder.h"

#include <QObject>
#include <QString>

#include <memory>

class QAction;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;

namespace lexivo
{

class SittingStrip;
class MainWindow;
class ProgramSettings;
class RecordingsPanel;
class SoundCapture;
class SoundPlayback;

// The main window's controls that a sitting drives.
struct SittingControls {
    QLineEdit *wordEdit;
    QListWidget *wordList;
    QPushButton *recordButton;
    QPushButton *playButton;
    RecordingsPanel *recordingsPanel;
};

// The hands-free mode of the main window: with "Запись без рук" on, the
// record command starts a sitting that records the list on the voice. During
// a sitting nothing modal appears (problems go to the status bar), nothing is
// played, the word field takes no typing and shows the sitting's state in
// its colour, Backspace goes back a word and Esc ends the sitting, throwing
// away a take being recorded. The media keys Play/Pause and Record act as the
// record command in both modes.
class HandsFreeSitting : public QObject
{
    Q_OBJECT
public:
    HandsFreeSitting(MainWindow &window, const SittingControls &controls, ProgramSettings &settings,
                     SoundCapture &capture, SoundPlayback &playback, QMenu *recordingMenu);
    ~HandsFreeSitting() override;

    // The record command: starts or ends a sitting when the mode is on;
    // false when it is off, and the command is the window's.
    bool toggle();
    // Esc: ends a running sitting; false when none runs.
    bool cancel();
    // The program is closing: a take being recorded ends as after a pause,
    // and every take ended is stored before this returns.
    void finishBeforeQuit();
    bool isRunning() const { return m_controller != nullptr; }
    SittingController *controller() const { return m_controller.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addMenuEntries(QMenu *menu);
    void start();
    void end(const QString &summary);
    void startTake(int word, int preRollMs);
    void endTake(int word, int dropTailMs);
    void takeProcessed(TakeQueue::Done done);
    void report(int word, const TakeRecorder::Outcome &outcome);
    void discardTake();
    void keepTake(const QString &path, const TakeCheckResult &check);
    int nextWord(int word) const;
    void showState(SittingController::State state);
    void tell(const QString &text);

    MainWindow &m_window;
    SittingControls m_controls;
    ProgramSettings &m_settings;
    SoundCapture &m_capture;
    TakeRecorder m_recorder;
    // Cleans and checks ended takes while the next word is heard.
    TakeQueue m_queue;
    QAction *m_modeAction = nullptr;
    QAction *m_repeatsAction = nullptr;
    SittingStrip *m_strip = nullptr;
    QSpinBox *m_pauseField = nullptr;
    QStringList m_words;
    // Words whose takes ended in this sitting and were not refused.
    QSet<QString> m_taken;
    QString m_fieldStyle;
    QString m_stopReason; // why a take could not start, when that ended the sitting
    std::unique_ptr<SittingController> m_controller;
};

} // namespace lexivo
