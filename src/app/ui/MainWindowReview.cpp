/*
 * Makes the take review on its first opening, keeps it for later ones and carries out its requests
 * through the window's session and panel. While the session is busy the review's take commands are
 * off, and takes stored by the session reach it by signal.
 */
#include "MainWindowReview.h"

#include "RecordingSession.h"
#include "RecordingsPanel.h"
#include "UserDialogs.h"

#include <QMenu>

namespace lexivo
{

MainWindowReview::MainWindowReview(QMenu *recordingMenu, Window window)
    : QObject(window.parent), m_window(std::move(window))
{
    recordingMenu->addAction(QStringLiteral("Обзор записей…"), this, &MainWindowReview::open);
    connect(&m_window.session, &RecordingSession::runEnded, this, [this](const QString &summary) {
        if (!summary.isEmpty())
            m_window.tell(summary);
    });
}

// An open review is brought forward as it is: its takes are still being measured.
void MainWindowReview::open()
{
    if (!m_review)
        createReview();
    // A hidden review may hold an old list, so it reads the takes folder again before it is shown.
    if (!m_review->isVisible())
        m_review->load(m_window.panel.takesFolder());
    m_review->show();
    m_review->raise();
    m_review->activateWindow();
}

void MainWindowReview::createReview()
{
    m_review = new TakeReviewWindow(*this, m_window.dialogs, m_window.parent);
    m_review->setModal(false);
    RecordingSession &session = m_window.session;
    // busyChanged tells of later changes alone, so a review first opened during a run needs the
    // present state set here.
    m_review->setTakeCommandsEnabled(!session.isBusy());
    connect(&session, &RecordingSession::busyChanged, m_review,
            [this](bool busy) { m_review->setTakeCommandsEnabled(!busy); });
    connect(&session, &RecordingSession::takeStored, m_review, &TakeReviewWindow::showStoredTake);
}

bool MainWindowReview::deleteTake(const QString &word, QString *error)
{
    if (m_window.session.isBusy()) {
        *error = QStringLiteral("Идёт запись");
        return false;
    }
    RecordingsPanel &panel = m_window.panel;
    const bool removed = panel.takeChanges().remove(panel.takesFolder(), {word}, error);
    // Reread after a failed removal too, and only once the attempt is over.
    panel.reread();
    return removed;
}

void MainWindowReview::recordWords(const QStringList &words)
{
    QString error;
    // The run has to be started before record() is called; if it does not start, the focus stays
    // where it is.
    if (!m_window.session.startRun(words, &error)) {
        m_window.dialogs.message(m_window.parent, error);
        return;
    }
    // The keys of the run (F2, Esc, Backspace) are the main window's.
    m_window.parent->activateWindow();
    m_window.record();
}

} // namespace lexivo
