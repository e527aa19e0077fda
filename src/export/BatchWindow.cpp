#include "BatchWindow.h"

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

void BatchWindow::finishRun(const QString &message)
{
    m_timer1->stop();
    m_dialogs.message(this, message);
    close();
}

bool BatchWindow::refused(const QString &refusal)
{
    if (refusal.isEmpty())
        return false;
    m_dialogs.message(this, refusal);
    return true;
}
