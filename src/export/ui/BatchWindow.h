#pragma once

#include "AudioFormatControls.h"
#include "BatchStatusBar.h"

#include <QDialog>

class QProgressBar;

namespace lexivo
{

class BatchEngine;
class BatchRun;
class ProgramSettings;
class TakesFolderView;
class UserDialogs;

// What the batch windows share: their services, the output format lists, the
// progress bar, the status bar, the run of the window's engine (found as
// "exportRun"), that a window closes only while no export runs, and that its
// inputs are locked while one runs: the engine took its settings at the start,
// and the window never shows other choices than those the run uses.
class BatchWindow : public QDialog
{
    Q_OBJECT
public:
    BatchWindow(UserDialogs &dialogs, const ProgramSettings &settings, TakesFolderView &takes,
                QWidget *parent);

public Q_SLOTS:
    // "Закрыть": ignored while an export runs.
    void onCloseClicked();
    // A finished run shows its final message and closes the window.
    void onRunFinished(const QString &message);

protected:
    void reject() override;
    virtual BatchEngine &engine() = 0;
    // Starts the engine's prepared run; a problem is shown and nothing runs.
    bool startRun();
    // Shows a refusal to start; true when there was one.
    bool refused(const QString &refusal);
    bool isRunning() const;
    // "Отмена": the run stops.
    void cancelRun();
    // Puts the engine's progress on the progress bar and the status bar.
    virtual void showProgress();
    // Adds the window's own inputs to the format lists locked during a run. A
    // container locks its children and gives each back its own state.
    void lockWhileRunning(const QList<QWidget *> &inputs);

    UserDialogs &dialogs() const { return m_dialogs; }
    const ProgramSettings &programSettings() const { return m_settings; }
    TakesFolderView &takes() const { return m_takes; }
    const AudioFormatControls &formatControls() const { return m_format; }
    QProgressBar *progressBar() const { return m_progressBar; }
    BatchStatusBar &statusBar() { return m_statusBar; }

private:
    void setInputsEnabled(bool enabled);

    UserDialogs &m_dialogs;
    const ProgramSettings &m_settings;
    TakesFolderView &m_takes;
    AudioFormatControls m_format;
    QProgressBar *m_progressBar;
    BatchStatusBar m_statusBar;
    BatchRun *m_run;
    QList<QWidget *> m_inputs;
};

} // namespace lexivo
