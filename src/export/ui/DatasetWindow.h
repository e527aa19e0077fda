#pragma once

#include "BatchWindow.h"
#include "DatasetEngine.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;

namespace lexivo
{

// "Набор данных": writes every listed take, converted, into a new folder with
// the manifest that a speech dataset, a flashcard deck or a dictionary reads.
class DatasetWindow : public BatchWindow
{
    Q_OBJECT
public:
    DatasetWindow(UserDialogs &dialogs, const ProgramSettings &settings, TakesFolderView &takes,
                  QWidget *parent = nullptr);

public Q_SLOTS:
    void onShown();
    void onChooseFolderClicked();
    void onStartClicked();
    void onCancelClicked();
    void onManifestChanged();
    void onAddFolderClicked();
    void onRemoveFolderClicked();

protected:
    void showEvent(QShowEvent *event) override;
    void showProgress() override;

private:
    BatchEngine &engine() override { return m_engine; }
    QWidget *createDatasetGroup();
    QWidget *createFoldersGroup();
    QStringList takesFolders() const;
    DatasetSettings currentSettings() const;
    // False when the user keeps a folder that holds files, or the choices are refused.
    bool confirmFolder(DatasetSettings &settings, const QStringList &folders);

    QGroupBox *m_stageFrame;
    QLineEdit *m_outputFolder;
    QComboBox *m_manifest;
    QComboBox *m_fileType;
    QComboBox *m_rate;
    QLineEdit *m_language;
    QLineEdit *m_namePattern;
    QCheckBox *m_ankiPackage;
    // Each folder's profile names its speaker; the main window's folder comes first.
    QListWidget *m_folders;
    DatasetEngine m_engine;
};

} // namespace lexivo
