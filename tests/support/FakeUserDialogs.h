#pragma once

#include "UserDialogs.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace lexivo
{

// Answers the program's dialogs for a test and records what it was shown.
// File dialogs take their queued answers first, then `fileAnswer`; with
// neither they are cancelled.
class FakeUserDialogs : public QObject, public UserDialogs
{
    Q_OBJECT
public:
    QStringList messages;
    int beeps = 0;
    QList<QUrl> opened;
    QList<FileDialogRequest> requests; // every file dialog, open and save
    QList<FileDialogRequest> openRequests;
    QList<FileDialogRequest> saveRequests;
    QList<std::optional<FileChoice>> openAnswers;
    QList<std::optional<FileChoice>> saveAnswers;
    std::optional<FileChoice> fileAnswer;
    QStringList folderAnswers;
    // Questions asked through choose(), and the button indices to answer
    // them with, in turn; with none queued the box counts as closed (-1).
    QStringList questions;
    QList<QStringList> questionButtons;
    QList<int> choiceAnswers;
    // Called inside message(): lets a test act while a box would be open.
    std::function<void(const QString &)> onMessage;

    void answerPath(const QString &path) { fileAnswer = FileChoice{path, TextEncoding::Utf8}; }

    void message(QWidget *, const QString &text) override
    {
        messages.append(text);
        if (onMessage)
            onMessage(text);
        Q_EMIT messageShown(text);
    }
    int choose(QWidget *, const QString &text, const QStringList &buttons) override
    {
        questions.append(text);
        questionButtons.append(buttons);
        return choiceAnswers.isEmpty() ? -1 : choiceAnswers.takeFirst();
    }
    std::optional<FileChoice> openFile(QWidget *, const FileDialogRequest &request) override
    {
        openRequests.append(request);
        return answer(request, openAnswers);
    }
    std::optional<FileChoice> saveFile(QWidget *, const FileDialogRequest &request) override
    {
        saveRequests.append(request);
        return answer(request, saveAnswers);
    }
    QString chooseFolder(QWidget *, const QString &, const QString &) override
    {
        return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
    }
    void beep() override { ++beeps; }
    void openExternally(const QUrl &url) override { opened.append(url); }

Q_SIGNALS:
    void messageShown(const QString &text);

private:
    std::optional<FileChoice> answer(const FileDialogRequest &request,
                                     QList<std::optional<FileChoice>> &queue)
    {
        requests.append(request);
        const std::optional<FileChoice> choice = queue.isEmpty() ? fileAnswer : queue.takeFirst();
        if (request.closingEncoding)
            *request.closingEncoding = choice ? choice->encoding : request.encoding;
        return choice;
    }
};

} // namespace lexivo
