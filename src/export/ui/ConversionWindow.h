#pragma once

#include "BatchWindow.h"
#include "ConversionEngine.h"
#include "TargetFolderControls.h"

#include <QDialog>

class QComboBox;
class QProgressBar;

namespace lexivo
{

class ProgramSettings;
class TakesFolderView;
class UserDialogs;

// "Преобразование аудиофайлов": converts every listed take to OGG or MP3 into a
// chosen folder, several takes at once.
class ConversionWindow : public BatchWindow
{
    Q_OBJECT
public:
    ConversionWindow(UserDialogs &dialogs, const ProgramSettings &settings, TakesFolderView &takes,
                     QWidget *parent = nullptr);

    QString targetFolder() const { return m_target.folder(); }
    void setTargetFolder(const QString &path) { m_target.setFolder(path); }

public Q_SLOTS:
    void onShown();
    void onStartClicked();
    void onCancelClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    BatchEngine &engine() override { return m_engine; }
    ConversionSettings currentSettings() const;

    TargetFolderControls m_target;
    QComboBox *m_fileType;
    ConversionEngine m_engine;
};

} // namespace lexivo
