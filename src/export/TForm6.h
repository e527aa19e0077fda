#pragma once

#include "AudioFormatControls.h"
#include "BatchStatusBar.h"
#include "DatabaseEngine.h"

#include <QDialog>

class BatchBusy;
class QComboBox;
class QProgressBar;
class QTimer;
class TForm7;
class TakesFolderView;
class UserDialogs;
struct SharedState;

// "Создание базы данных SQLite с аудио файлами": stores every listed take,
// converted, in a new SQLite database, one take per tick of a 30 ms timer.
class TForm6 : public QDialog
{
    Q_OBJECT
public:
    static const QString SaveFilter;

    TForm6(UserDialogs &dialogs, const SharedState &state, TakesFolderView &takes,
           const TForm7 &codecs, BatchBusy &busy, QWidget *parent = nullptr);

public Q_SLOTS:
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void Timer1Timer();

protected:
    void reject() override;

private:
    DatabaseSettings currentSettings() const;
    void finishRun();

    UserDialogs &m_dialogs;
    const SharedState &m_state;
    TakesFolderView &m_takes;
    const TForm7 &m_codecs;
    BatchBusy &m_busy;
    AudioFormatControls m_format;
    QComboBox *m_comboBox1;
    QProgressBar *m_progressBar1;
    BatchStatusBar m_statusBar1;
    QTimer *m_timer1;
    DatabaseEngine m_engine;
};
