/*
 * Replaces real dialogs with calls that return at once. A test sets the file answer first,
 * triggers the code that asks, and then reads the recorded texts, requests and links. The answer
 * is not used up, so open and save dialogs keep getting it until the test changes it.
 */
#pragma once

#include "UserDialogs.h"

#include <QList>
#include <QObject>
#include <QStringList>

// Answers the program's dialogs for a test and records what was shown.
class FakeUserDialogs : public QObject, public UserDialogs
{
    Q_OBJECT
public:
    QStringList messages;
    QList<QUrl> openedUrls;
    QList<FileDialogRequest> requests;
    // While this is unset, both dialogs return no choice.
    std::optional<FileChoice> fileAnswer; // what open and save dialogs return

    void message(QWidget *, const QString &text) override
    {
        // The text is stored before the signal, so a directly connected slot already finds it in
        // `messages`.
        messages << text;
        Q_EMIT messageShown(text);
    }
    std::optional<FileChoice> openFile(QWidget *, const FileDialogRequest &request) override
    {
        requests << request;
        return fileAnswer;
    }
    std::optional<FileChoice> saveFile(QWidget *, const FileDialogRequest &request) override
    {
        requests << request;
        return fileAnswer;
    }
    QString chooseFolder(QWidget *, const QString &, const QString &) override { return {}; }
    void beep() override {}
    void openExternally(const QUrl &url) override { openedUrls << url; }

    void answerPath(const QString &path) { fileAnswer = FileChoice{path, TextEncoding::Utf8}; }

Q_SIGNALS:
    void messageShown(const QString &text);
};
