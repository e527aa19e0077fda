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

void MainWindowReview::open()
{
    if (!m_review)
        m_review = new TakeReviewWindow(*this, m_window.dialogs, m_window.parent);
    m_review->load(m_window.panel.takesFolder());
    m_review->exec();
}

bool MainWindowReview::deleteTake(const QString &word, QString *error)
{
    RecordingsPanel &panel = m_window.panel;
    const bool removed = panel.takeChanges().remove(panel.takesFolder(), {word}, error);
    panel.reread();
    return removed;
}

void MainWindowReview::recordWords(const QStringList &words)
{
    QString error;
    if (!m_window.session.startRun(words, &error)) {
        m_window.dialogs.message(m_window.parent, error);
        return;
    }
    m_window.record();
}

} // namespace lexivo
