#pragma once

#include "TakeReviewWindow.h"

#include <QObject>

#include <functional>

class QMenu;

namespace lexivo
{

class RecordingSession;
class RecordingsPanel;
class UserDialogs;

// "Обзор записей…" in the recording menu: opens the review of the takes
// folder beside the main window and does what it asks with the window's own
// commands. "Записать отмеченные" is a run of the session over the marked
// words: the list stays the user's.
class MainWindowReview : public QObject, public TakeReviewCommands
{
    Q_OBJECT
public:
    struct Window {
        QWidget *parent;
        RecordingsPanel &panel;
        RecordingSession &session;
        UserDialogs &dialogs;
        std::function<void(const QString &path)> play;
        // The record command: F2's take or a hands-free sitting, as chosen.
        std::function<void()> record;
        // A line for the status bar.
        std::function<void(const QString &text)> tell;
    };

    MainWindowReview(QMenu *recordingMenu, Window window);

    void open();

    void playTake(const QString &path) override { m_window.play(path); }
    bool deleteTake(const QString &word, QString *error) override;
    void recordWords(const QStringList &words) override;

private:
    void createReview();

    Window m_window;
    TakeReviewWindow *m_review = nullptr;
};

} // namespace lexivo
