#pragma once

#include "BatchWindow.h"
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
class TForm6 : public BatchWindow
{
    Q_OBJECT
public:
    static const QString SaveFilter;

    TForm6(UserDialogs &dialogs, const SharedState &state, TakesFolderView &takes,
           const TForm7 &codecs, BatchBusy &busy, QWidget *parent = nullptr);

public Q_SLOTS:
    void BitBtn2Click();
    void BitBtn3Click();

private:
    BatchEngine &engine() override { return m_engine; }
    DatabaseSettings currentSettings() const;

    QComboBox *m_comboBox1;
    DatabaseEngine m_engine;
};
