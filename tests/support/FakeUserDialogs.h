#pragma once

#include "UserDialogs.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <optional>

// Answers the program's dialogs from queued answers and records what it was asked.
class FakeUserDialogs final : public UserDialogs {
public:
    QStringList messages;
    QList<FileDialogRequest> fileRequests;
    std::deque<std::optional<FileChoice>> fileAnswers;
    std::deque<QString> folderAnswers;
    QList<QUrl> opened;
    int beeps = 0;
    // Called inside message(): lets a test act while a box would be open.
    std::function<void(const QString &)> onMessage;

    void message(QWidget *, const QString &text) override
    {
        messages.append(text);
        if (onMessage)
            onMessage(text);
    }
    std::optional<FileChoice> openFile(QWidget *, const FileDialogRequest &request) override
    {
        return answerFile(request);
    }
    std::optional<FileChoice> saveFile(QWidget *, const FileDialogRequest &request) override
    {
        return answerFile(request);
    }
    QString chooseFolder(QWidget *, const QString &, const QString &) override
    {
        if (folderAnswers.empty())
            return QString();
        const QString answer = folderAnswers.front();
        folderAnswers.pop_front();
        return answer;
    }
    void beep() override { ++beeps; }
    void openExternally(const QUrl &url) override { opened.append(url); }

private:
    std::optional<FileChoice> answerFile(const FileDialogRequest &request)
    {
        fileRequests.append(request);
        std::optional<FileChoice> answer;
        if (!fileAnswers.empty()) {
            answer = fileAnswers.front();
            fileAnswers.pop_front();
        }
        if (request.closingEncoding && answer)
            *request.closingEncoding = answer->encoding;
        return answer;
    }
};
