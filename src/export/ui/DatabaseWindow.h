#pragma once

#include "BatchWindow.h"
#include "DatabaseEngine.h"

#include <QDialog>

class QComboBox;
class QProgressBar;

namespace lexivo
{

class ProgramSettings;
class TakesFolderView;
class UserDialogs;

// "Создание базы данных SQLite с аудиофайлами": stores every listed take,
// converted, in a new SQLite database.
class DatabaseWindow : public BatchWindow
{
    Q_OBJECT
public:
    static const QString SaveFilter;

    DatabaseWindow(UserDialogs &dialogs, const ProgramSettings &settings, TakesFolderView &takes,
                   QWidget *parent = nullptr);

public Q_SLOTS:
    void onStartClicked();
    void onCancelClicked();

private:
    BatchEngine &engine() override { return m_engine; }
    DatabaseSettings currentSettings() const;

    QComboBox *m_soundType;
    DatabaseEngine m_engine;
};

} // namespace lexivo
