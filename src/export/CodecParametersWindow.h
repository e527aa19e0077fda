#pragma once

#include "CodecParameters.h"

#include <QDialog>

class QComboBox;
class QPushButton;

// "Параметры аудио форматов": the live store of the MP3 bitrate, the MP3 quality
// and the OGG quality that the batch exports pass to SoX.
class CodecParametersWindow : public QDialog
{
    Q_OBJECT
public:
    explicit CodecParametersWindow(QWidget *parent = nullptr);

    // The editable bitrate list, the MP3 quality list, the OGG quality list.
    QComboBox *comboBox1() const { return m_comboBox1; }
    QComboBox *comboBox2() const { return m_comboBox2; }
    QComboBox *comboBox4() const { return m_comboBox4; }

    // The texts the lists show now.
    CodecParameters codec() const;

    // The defaults command of the main window: "64", position 49, position 4.
    void setDefaults();

public Q_SLOTS:
    void onBitRateLeft();
    void onOkClicked();
    void onCancelClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QComboBox *m_comboBox1;
    QComboBox *m_comboBox2;
    QComboBox *m_comboBox4;
};
