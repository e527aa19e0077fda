/*
 * Answers for the user without opening a window, so code that asks through UserDialogs runs
 * unattended in a test, which then reads the collected texts.
 */
#pragma once

#include "UserDialogs.h"

#include <QStringList>

// Records every message instead of showing it; file dialogs are cancelled.
class FakeUserDialogs final : public UserDialogs
{
public:
    QStringList messages;

    void message(QWidget *, const QString &text) override { messages << text; }
    std::optional<FileChoice> openFile(QWidget *, const FileDialogRequest &) override
    {
        return std::nullopt;
    }
    std::optional<FileChoice> saveFile(QWidget *, const FileDialogRequest &) override
    {
        return std::nullopt;
    }
    // An empty string is the cancelled answer of this call.
    QString chooseFolder(QWidget *, const QString &, const QString &) override { return {}; }
    void beep() override {}
    void openExternally(const QUrl &) override {}
};
