#pragma once

#include "UserDialogs.h"

namespace lexivo
{

// The real dialogs: Qt message boxes and file dialogs, the desktop's "open".
class QtUserDialogs final : public UserDialogs
{
public:
    void message(QWidget *parent, const QString &text) override;
    int choose(QWidget *parent, const QString &text, const QStringList &buttons) override;
    std::optional<FileChoice> openFile(QWidget *parent, const FileDialogRequest &request) override;
    std::optional<FileChoice> saveFile(QWidget *parent, const FileDialogRequest &request) override;
    QString chooseFolder(QWidget *parent, const QString &title, const QString &start) override;
    void beep() override;
    void openExternally(const QUrl &url) override;
};

} // namespace lexivo
