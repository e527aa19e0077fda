#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

namespace lexivo
{

class ProgramSettings;

// "Параметры аудиоформатов": shows and changes the MP3 bitrate, the MP3
// quality and the OGG quality of the program's settings, which the batch
// exports pass to SoX.
class CodecParametersWindow : public QDialog
{
    Q_OBJECT
public:
    explicit CodecParametersWindow(ProgramSettings &settings, QWidget *parent = nullptr);

public Q_SLOTS:
    void onBitRateLeft();
    void onOkClicked();
    void onCancelClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showSettings();

    ProgramSettings &m_settings;
    QComboBox *m_mp3BitRate;
    QComboBox *m_mp3Quality;
    QComboBox *m_oggQuality;
};

} // namespace lexivo
