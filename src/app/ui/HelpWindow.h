#pragma once

#include <QDialog>

class QTextBrowser;
class QUrl;

namespace lexivo
{

class UserDialogs;

// The program's own help window: it shows the help page that ships with the
// program, so that F1 needs no web browser. Links within the page are followed
// here; a link to the web goes to the desktop.
class HelpWindow : public QDialog
{
    Q_OBJECT
public:
    explicit HelpWindow(UserDialogs &dialogs, QWidget *parent = nullptr);

    // The help page: in the home folder when it holds one of its own, else
    // beside the program, or in share/lexivo of an installed copy.
    static QString PagePath(const QString &homeFolder);

    // Shows the page at `path` and brings the window forward; false, with the
    // message for the user in `error`, when the page cannot be read.
    bool showPage(const QString &path, QString *error);

private:
    void followLink(const QUrl &link);

    UserDialogs &m_dialogs;
    QTextBrowser *m_browser;
};

} // namespace lexivo
