#pragma once

#include <QDialog>
#include <QUrl>

class QLineEdit;
class UserDialogs;
struct SharedState;

// "Настройки SOX": edits the path of the SoX program. The field is a working
// copy; SoxPath changes only on "OK".
class TSOX_FORM : public QDialog
{
    Q_OBJECT
public:
    TSOX_FORM(UserDialogs &dialogs, SharedState &state, QWidget *parent = nullptr);

    // The file name the chooser offers: the SoX program of this platform.
    static QString SoxProgramName();
    // The SoX project's download page, a setting of the build.
    static QUrl DownloadPage();

public Q_SLOTS:
    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    UserDialogs &m_dialogs;
    SharedState &m_state;
    QLineEdit *m_edit1;
};
