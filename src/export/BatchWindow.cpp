#include "BatchWindow.h"

#include "BatchBusy.h"
#include "BatchEngine.h"
#include "BatchWindowParts.h"
#include "UserDialogs.h"

#include <QProgressBar>
#include <QTimer>

BatchWindow::BatchWindow(UserDialogs &dialogs, const SharedState &state, TakesFolderView &takes,
                         const TForm7 &codecs, BatchBusy &busy, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_state(state), m_takes(takes), m_codecs(codecs),
      m_busy(busy), m_format(this), m_progressBar1(BatchWindowParts::ProgressBar(this)),
      m_statusBar1(this), m_timer1(BatchWindowParts::Timer(this))
{
    connect(m_timer1, &QTimer::timeout, this, &BatchWindow::Timer1Timer);
}

void BatchWindow::BitBtn4Click()
{
    if (!m_timer1->isActive())
        close();
}

void BatchWindow::reject()
{
    if (!m_timer1->isActive())
        QDialog::reject();
}

void BatchWindow::Timer1Timer()
{
    BatchBusy::Tick tick(m_busy);
    if (!tick.owns())
        return;
    BatchEngine &run = engine();
    run.step();
    showProgress();
    if (!run.isFinished())
        return;
    m_timer1->stop();
    m_dialogs.message(this, run.finalMessage());
    close();
}

bool BatchWindow::startRun()
{
    if (const auto problem = engine().start()) {
        m_dialogs.message(this, *problem);
        return false;
    }
    m_progressBar1->setValue(0);
    m_busy.clear();
    m_timer1->start();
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
    m_timer1->stop();
    engine().cancel();
}

void BatchWindow::showProgress()
{
    const BatchEngine &run = engine();
    m_progressBar1->setMaximum(run.maximum());
    m_progressBar1->setValue(run.position());
    m_statusBar1.setText(run.statusText());
}
