#pragma once

#include "TakeReviewWindow.h"

#include <QObject>

#include <functional>

class QMenu;

namespace lexivo
{

class RecordingsPanel;
class UserDialogs;

// "Обзор записей…" in the recording menu: opens the review of the takes
// folder and does what it asks with the main window's own commands.
class MainWindowReview : public QObject, public TakeReviewCommands
{
    Q_OBJECT
public:
    struct Window {
        QWidget *parent;
        RecordingsPanel &panel;
        UserDialogs &dialogs;
        std::function<void(const QString &path)> play;
        // Makes the words the list and starts the record command on the first.
        std::function<void(const QStringList &words)> recordList;
    };

    MainWindowReview(QMenu *recordingMenu, Window window);

    void open();

    void playTake(const QString &path) override { m_window.play(path); }
    bool deleteTake(const QString &word, QString *error) override;
    void recordWords(const QStringList &words) override { m_window.recordList(words); }

private:
    Window m_window;
    TakeReviewWindow *m_review = nullptr;
};

} // namespace lexivo
