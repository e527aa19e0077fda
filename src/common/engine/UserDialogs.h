#pragma once

#include "TextEncoding.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QWidget;

namespace lexivo
{

// What a file dialog asks for.
struct FileDialogRequest {
    QString title;
    QString filter;        // Qt filter text; empty lists every file
    QString directory;     // folder to start in
    QString suggestedName; // save dialogs: the preset file name
    QString defaultSuffix; // save dialogs: appended when the user types none
    bool withEncoding = false;
    TextEncoding encoding = TextEncoding::Utf8; // preselected when withEncoding
    // When set, receives the encoding shown as the dialog closed, also on cancel,
    // so the next dialog can preselect it.
    TextEncoding *closingEncoding = nullptr;
};

// What the user chose in a file dialog.
struct FileChoice {
    QString path;
    TextEncoding encoding = TextEncoding::Utf8;
};

// Every message box, file dialog, beep and shell "open" of the program goes
// through this interface, so that a test can answer them instead of blocking.
// A window passes itself as the parent; code without a window passes none, and
// the box stands over the window the user works in.
class UserDialogs
{
public:
    virtual ~UserDialogs() = default;

    // A plain message box with one text and an OK button.
    virtual void message(QWidget *parent, const QString &text) = 0;
    // A question answered by one of the buttons (first = default). Returns the
    // index of the chosen button, or -1 when the box is closed without one.
    virtual int choose(QWidget *parent, const QString &text, const QStringList &buttons) = 0;
    virtual std::optional<FileChoice> openFile(QWidget *parent,
                                               const FileDialogRequest &request) = 0;
    virtual std::optional<FileChoice> saveFile(QWidget *parent,
                                               const FileDialogRequest &request) = 0;
    // The chosen folder; empty when the user cancels.
    virtual QString chooseFolder(QWidget *parent, const QString &title, const QString &start) = 0;
    virtual void beep() = 0;
    // Hands a file or web address to the desktop; the outcome is not examined.
    virtual void openExternally(const QUrl &url) = 0;
};

} // namespace lexivo
