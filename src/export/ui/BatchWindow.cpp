/*
 * Drives one export from the window's side: a derived class prepares its engine and calls
 * startRun(), which locks the inputs, and progress signals then refresh the bar and text until the
 * run finishes or is cancelled. Both endings unlock the inputs, and a finished run also closes the
 * window.
 */
#include "BatchWindow.h"

#include "BatchEngine.h"
#include "BatchRun.h"
#include "BatchWindowParts.h"
#include "UserDialogs.h"

#include <QProgressBar>

namespace lexivo
{

BatchWindow::BatchWindow(UserDialogs &dialogs, const ProgramSettings &settings,
                         TakesFolderView &takes, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_settings(settings), m_takes(takes), m_format(this),
      m_progressBar(BatchWindowParts::ProgressBar(this)), m_statusBar(this),
      m_run(new BatchRun(this))
{
    m_run->setObjectName(QStringLiteral("exportRun"));
    lockWhileRunning(m_format.inputs());
    connect(m_run, &BatchRun::progressed, this, [this] { showProgress(); });
    connect(m_run, &BatchRun::finished, this, &BatchWindow::onRunFinished);
}

void BatchWindow::onCloseClicked()
{
    if (!isRunning())
        close();
}

// Escape and QDialog's handling of close() both arrive here, so this test also holds for the title
// bar's close button.
void BatchWindow::reject()
{
    if (!isRunning())
        QDialog::reject();
}

void BatchWindow::onRunFinished(const QString &message)
{
    setInputsEnabled(true);
    m_dialogs.message(this, message);
    close();
}

bool BatchWindow::startRun()
{
    QString problem;
    // The engine must be prepared by now. Inputs are locked only after a successful start, so a
    // failed one leaves them usable.
    if (!m_run->start(engine(), &problem)) {
        m_dialogs.message(this, problem);
        return false;
    }
    m_progressBar->setValue(0);
    setInputsEnabled(false);
    return true;
}

bool BatchWindow::refused(const QString &refusal)
{
    if (refusal.isEmpty())
        return false;
    m_dialogs.message(this, refusal);
    return true;
}

bool BatchWindow::isRunning() const
{
    return m_run->isRunning();
}

void BatchWindow::cancelRun()
{
    // Read before cancel(), which may change the answer. Without a run the status text is left
    // alone.
    const bool running = m_run->isRunning();
    m_run->cancel();
    setInputsEnabled(true);
    // The last progress text would read as if the run had stopped by itself.
    if (running)
        m_statusBar.setText(QStringLiteral("Отменено"));
}

void BatchWindow::showProgress()
{
    const BatchEngine &run = engine();
    // The maximum goes first because QProgressBar ignores a value outside its range.
    m_progressBar->setMaximum(run.maximum());
    m_progressBar->setValue(run.position());
    m_statusBar.setText(run.statusText());
}

void BatchWindow::lockWhileRunning(const QList<QWidget *> &inputs)
{
    m_inputs << inputs;
}

void BatchWindow::setInputsEnabled(bool enabled)
{
    for (QWidget *input : std::as_const(m_inputs))
        input->setEnabled(enabled);
}

} // namespace lexivo
