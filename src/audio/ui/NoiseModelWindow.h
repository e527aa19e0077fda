#pragma once

#include "NoiseProfileRecorder.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace lexivo
{

class UserDialogs;

// The noise model window: records about three seconds of room noise in the
// format chosen in the main window and has SoX make the noise profile.
class NoiseModelWindow : public QDialog
{
    Q_OBJECT
public:
    NoiseModelWindow(UserDialogs &dialogs, SoundCapture &capture, std::function<WavFormat()> format,
                     QString programDir, std::function<QString()> soxPath,
                     QWidget *parent = nullptr);

    NoiseProfileRecorder &recorder() { return m_recorder; }
    QString statusText(int panel) const;
    // The line that tells the format the current profile was recorded in.
    QString profileFormatText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onRecordClicked();
    void onCloseClicked();
    void onRecorderFinished(const QString &report);
    void showProfileFormat();

    UserDialogs &m_dialogs;
    std::function<WavFormat()> m_format;
    QString m_programDir;
    NoiseProfileRecorder m_recorder;
    QLabel *m_panel0;
    QLabel *m_panel1;
    QLabel *m_profileFormat;
};

} // namespace lexivo
