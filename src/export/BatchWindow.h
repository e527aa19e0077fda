#pragma once

#include "AudioFormatControls.h"
#include "BatchStatusBar.h"

#include <QDialog>

class BatchBusy;
class QProgressBar;
class QTimer;
class TForm7;
class TakesFolderView;
class UserDialogs;
struct SharedState;

// What the three batch windows share: their services, the output format lists,
// the progress bar, the status bar, the 30 ms timer, and that a window closes
// only while no export runs.
class BatchWindow : public QDialog
{
    Q_OBJECT
public:
    BatchWindow(UserDialogs &dialogs, const SharedState &state, TakesFolderView &takes,
                const TForm7 &codecs, BatchBusy &busy, QWidget *parent);

public Q_SLOTS:
    // "Закрыть": ignored while an export runs.
    void BitBtn4Click();

protected:
    void reject() override;
    // Ends a run: the timer stops, the final message is shown, the window closes.
    void finishRun(const QString &message);
    // Shows a refusal to start; true when there was one.
    bool refused(const QString &refusal);

    UserDialogs &m_dialogs;
    const SharedState &m_state;
    TakesFolderView &m_takes;
    const TForm7 &m_codecs;
    BatchBusy &m_busy;
    AudioFormatControls m_format;
    QProgressBar *m_progressBar1;
    BatchStatusBar m_statusBar1;
    QTimer *m_timer1;
};
