/*
 * Runs an export from a timer: startRun starts the engine and the timer, each tick that gets its
 * turn advances the engine and shows its progress, and the one that finds it finished stops the
 * timer, reports and closes. An active timer is what counts as a running export.
 */
#include "BatchWindow.h"

#include "BatchBusy.h"
#include "BatchEngine.h"
#include "BatchWindowParts.h"
#include "UserDialogs.h"

#include <QProgressBar>
#include <QTimer>

BatchWindow::BatchWindow(UserDialogs &dialogs, const SharedState &state, TakesFolderView &takes,
                         const CodecParametersWindow &codecs, BatchBusy &busy, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_state(state), m_takes(takes), m_codecs(codecs),
      m_busy(busy), m_format(this), m_progressBar(BatchWindowParts::ProgressBar(this)),
      m_statusBar(this), m_timer(BatchWindowParts::Timer(this))
{
    connect(m_timer, &QTimer::timeout, this, &BatchWindow::onTick);
}

void BatchWindow::onCloseClicked()
{
    if (!m_timer->isActive())
        close();
}

// Esc and the title bar's close button arrive here, past onCloseClicked.
void BatchWindow::reject()
{
    if (!m_timer->isActive())
        QDialog::reject();
}

void BatchWindow::onTick()
{
    BatchBusy::Tick tick(m_busy);
    if (!tick.owns())
        return;
    BatchEngine &run = engine();
    run.step();
    showProgress();
    if (!run.isFinished())
        return;
    // Stopped first: the message box runs an event loop in which the timer would go on firing, and
    // close() is refused while the timer is active.
    m_timer->stop();
    m_dialogs.message(this, run.finalMessage());
    close();
}

bool BatchWindow::startRun()
{
    if (const auto problem = engine().start()) {
        m_dialogs.message(this, *problem);
        return false;
    }
    m_progressBar->setValue(0);
    m_busy.clear();
    m_timer->start();
    return true;
}

bool BatchWindow::refused(const QString &refusal)
{
    if (refusal.isEmpty())
        return false;
    m_dialogs.message(this, refusal);
    return true;
}

void BatchWindow::cancelRun()
{
    // Asked before stop(), after which it would be false.
    const bool running = m_timer->isActive();
    m_timer->stop();
    engine().cancel();
    // The last progress text would read as if the run had stopped by itself.
    if (running)
        m_statusBar.setText(QStringLiteral("Отменено"));
}

void BatchWindow::showProgress()
{
    const BatchEngine &run = engine();
    // The maximum goes first, because QProgressBar ignores a value outside its range.
    m_progressBar->setMaximum(run.maximum());
    m_progressBar->setValue(run.position());
    m_statusBar.setText(run.statusText());
}
