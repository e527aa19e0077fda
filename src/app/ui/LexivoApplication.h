#pragma once

#include <QApplication>

namespace lexivo
{

class UserDialogs;

// The program's application object: named "Lexivo", with Qt's own texts in
// Russian. It shows an error that escapes an event handler in a message box and
// goes on, so that one failing command never ends a recording session.
class LexivoApplication : public QApplication
{
public:
    LexivoApplication(int &argc, char **argv);

    void setDialogs(UserDialogs *dialogs) { m_dialogs = dialogs; }
    bool notify(QObject *receiver, QEvent *event) override;

private:
    void report(const QString &text);

    UserDialogs *m_dialogs = nullptr;
};

} // namespace lexivo
