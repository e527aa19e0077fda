#pragma once

#include "SittingController.h"
#include "TakeCheck.h"

#include <QObject>
#include <QString>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;

namespace lexivo
{

class SittingStrip;
class MainWindow;
class ProgramSettings;
class RecordingSession;

// The main window's controls that a sitting drives.
struct SittingControls {
    QLineEdit *wordEdit;
    QPushButton *recordButton;
    QPushButton *playButton;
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
    HandsFreeSitting(MainWindow &window, RecordingSession &session, const SittingControls &controls,
                     ProgramSettings &settings, QMenu *recordingMenu);
    ~HandsFreeSitting() override;

    // The record command: starts or ends a sitting when the mode is on;
    // false when it is off, and the command is the window's.
    bool toggle();
    // Esc: ends a running sitting; false when none runs.
    bool cancel();
    bool isRunning() const;
    SittingController *controller() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addMenuEntries(QMenu *menu);
    void started();
    void ended(const QString &summary);
    void keepTake(const QString &path, const TakeCheckResult &check);
    void showState(SittingController::State state);
    void tell(const QString &text);

    MainWindow &m_window;
    RecordingSession &m_session;
    SittingControls m_controls;
    ProgramSettings &m_settings;
    QAction *m_modeAction = nullptr;
    QAction *m_repeatsAction = nullptr;
    SittingStrip *m_strip = nullptr;
    QSpinBox *m_pauseField = nullptr;
    QString m_fieldStyle;
};

} // namespace lexivo
