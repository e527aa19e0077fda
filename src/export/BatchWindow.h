#pragma once

#include "AudioFormatControls.h"
#include "BatchStatusBar.h"

#include <QDialog>

class BatchBusy;
class BatchEngine;
class ProgramSettings;
class QProgressBar;
class QTimer;
class TakesFolderView;
class UserDialogs;

// What the batch windows share: their services, the output format lists, the
// progress bar, the status bar, the 30 ms timer that drives the window's
// engine, and that a window closes only while no export runs.
class BatchWindow : public QDialog
{
    Q_OBJECT
public:
    BatchWindow(UserDialogs &dialogs, const ProgramSettings &settings, TakesFolderView &takes,
                BatchBusy &busy, QWidget *parent);

public Q_SLOTS:
    // "Закрыть": ignored while an export runs.
    void onCloseClicked();
    // One tick: the engine's due work (its SoX runs go on between ticks), then its
    // progress; a finished run shows its final message and closes the window.
    // A tick that finds another batch window's tick at work returns at once.
    void onTick();

protected:
    void reject() override;
    virtual BatchEngine &engine() = 0;
    // Starts the engine's prepared run; a problem is shown and nothing runs.
    bool startRun();
    // Shows a refusal to start; true when there was one.
    bool refused(const QString &refusal);
    // "Отмена": the timer stops and the run with it.
    void cancelRun();
    // Puts the engine's progress on the progress bar and the status bar.
    virtual void showProgress();

    UserDialogs &m_dialogs;
    const ProgramSettings &m_settings;
    TakesFolderView &m_takes;
    BatchBusy &m_busy;
    AudioFormatControls m_format;
    QProgressBar *m_progressBar;
    BatchStatusBar m_statusBar;
    QTimer *m_timer;
};
