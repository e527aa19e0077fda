#pragma once

#include "TakesFolderView.h"

#include <QWidget>

class SoundPlayback;
class QComboBox;
class QLabel;
class QFileSystemModel;
class QListWidget;
class QPushButton;
class QTreeView;
class ProgramSettings;

// The folder of takes: its full path, a drive list, a folder tree and the
// list of WAV files of the chosen folder, with the two delete buttons. The
// folder shown is always the takes folder of the program's settings.
class RecordingsPanel : public QWidget, public TakesFolderView
{
    Q_OBJECT
public:
    RecordingsPanel(ProgramSettings &settings, SoundPlayback &playback, QWidget *parent = nullptr);

    QLabel *folderLabel; // the full path of the takes folder
    QComboBox *driveList;
    QTreeView *folderTree;
    QListWidget *takeList;
    QPushButton *deleteButton;
    QPushButton *deleteAllButton;

    QString takesFolder() const override;
    QStringList takeNames() const override;
    void reread() override;

    // The tree's folder changes (a click on a folder is enough): new takes go
    // there and the list is read again.
    void onFolderChosen(const QString &folder);
    // Full path of the selected take; empty with nothing selected.
    QString selectedTakePath() const;
    void onDeleteClicked();
    void onDeleteAllClicked();

Q_SIGNALS:
    // Every re-reading of the list and every change of its selection.
    void fileListChanged(int count);
    // A click on a take: its full path.
    void takeClicked(const QString &path);
    // The list was read again, from the same folder or another.
    void takesChanged();

private:
    void fillDrives();
    void onDriveChosen(int index);
    void showFolderInTree(const QString &folder);
    void releasePlayer();
    void showFolderPath();

    ProgramSettings &m_settings;
    SoundPlayback &m_playback;
    QFileSystemModel *m_folders;
};
