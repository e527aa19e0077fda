#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QLineEdit;

namespace lexivo
{

class UserDialogs;
class ProgramSettings;

// "Настройки SOX": edits the path of the SoX program. The field is a working
// copy; SoxPath changes only on "OK". Below it, the window says which SoX the
// path in the field gives: the library inside Lexivo, or that program.
class SoxLocationWindow : public QDialog
{
    Q_OBJECT
public:
    SoxLocationWindow(UserDialogs &dialogs, ProgramSettings &settings, QWidget *parent = nullptr);

    // The file name the chooser offers: the SoX program of this platform.
    static QString SoxProgramName();
    // The SoX project's download page, a setting of the build.
    static QUrl DownloadPage();

public Q_SLOTS:
    void onShown();
    void onChooseClicked();
    void onDownloadClicked();
    void onOkClicked();
    void onCancelClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    UserDialogs &m_dialogs;
    ProgramSettings &m_settings;
    QLineEdit *m_soxPath;
    QLabel *m_engine;
};

} // namespace lexivo
