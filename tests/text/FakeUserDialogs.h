/*
 * Answers file dialogs from queues that a test fills beforehand, and records each open or save
 * request with the messages and beeps. Answers are taken from the front, one per request; an empty
 * queue gives nullopt. Choosing a folder always gives an empty string, and opening a link does
 * nothing.
 */
#pragma once

#include "UserDialogs.h"

#include <QList>
#include <QStringList>

// Answers the window's dialogs from queues and records what it was shown.
class FakeUserDialogs final : public UserDialogs
{
public:
    void message(QWidget *, const QString &text) override { messages.append(text); }
    std::optional<FileChoice> openFile(QWidget *, const FileDialogRequest &request) override
    {
        openRequests.append(request);
        const std::optional<FileChoice> answer = next(openAnswers);
        // The caller may pass a place for the encoding. It gets the answer's encoding, or the
        // request's own when there is no answer.
        if (request.closingEncoding)
            *request.closingEncoding = answer ? answer->encoding : request.encoding;
        return answer;
    }
    std::optional<FileChoice> saveFile(QWidget *, const FileDialogRequest &request) override
    {
        saveRequests.append(request);
        return next(saveAnswers);
    }
    QString chooseFolder(QWidget *, const QString &, const QString &) override { return {}; }
    void beep() override { ++beeps; }
    void openExternally(const QUrl &) override {}

    QStringList messages;
    int beeps = 0;
    QList<FileDialogRequest> openRequests;
    QList<FileDialogRequest> saveRequests;
    QList<std::optional<FileChoice>> openAnswers;
    QList<std::optional<FileChoice>> saveAnswers;

private:
    static std::optional<FileChoice> next(QList<std::optional<FileChoice>> &answers)
    {
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
};
