#pragma once

#include "BatchWindow.h"
#include "DatabaseEngine.h"

#include <QDialog>

class BatchBusy;
class QComboBox;
class ProgramSettings;
class QProgressBar;
class QTimer;
class TakesFolderView;
class UserDialogs;

// "Создание базы данных SQLite с аудио файлами": stores every listed take,
// converted, in a new SQLite database, one take per tick of a 30 ms timer.
class DatabaseWindow : public BatchWindow
{
    Q_OBJECT
public:
    static const QString SaveFilter;

    DatabaseWindow(UserDialogs &dialogs, const ProgramSettings &settings, TakesFolderView &takes,
                   BatchBusy &busy, QWidget *parent = nullptr);

public Q_SLOTS:
    void onStartClicked();
    void onCancelClicked();

private:
    BatchEngine &engine() override { return m_engine; }
    DatabaseSettings currentSettings() const;

    QComboBox *m_comboBox1;
    DatabaseEngine m_engine;
};
