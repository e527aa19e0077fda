#pragma once

#include "SpeakerProfile.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lexivo
{

class TakesFolderView;
class UserDialogs;

// "Диктор": who speaks the takes of the current folder. The profile is read
// from the folder each time the window opens and written back by "Сохранить";
// a file that cannot be read is shown and left alone.
class SpeakerWindow : public QDialog
{
    Q_OBJECT
public:
    SpeakerWindow(UserDialogs &dialogs, TakesFolderView &takes, QWidget *parent = nullptr);

    // The profile as the fields show it, or the first problem with a field.
    SpeakerProfile profile(QString *problem) const;
    void showProfile(const SpeakerProfile &profile);

Q_SIGNALS:
    void profileSaved();

public Q_SLOTS:
    void onSaveClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();

    UserDialogs &m_dialogs;
    TakesFolderView &m_takes;
    QLabel *m_folder;
    QLineEdit *m_name;
    QLineEdit *m_id;
    QComboBox *m_language;
    QComboBox *m_gender;
    QComboBox *m_age;
    QLineEdit *m_region;
    QComboBox *m_licence;
    QPushButton *m_save;
};

} // namespace lexivo
