#pragma once

#include "TakeUndoStack.h"
#include "TakesFolderView.h"

#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace lexivo
{

class FolderTree;
class SoundPlayback;
class ProgramSettings;
class UserDialogs;

// The folder of takes: its full path, a drive list, a folder tree and the
// list of WAV files of the chosen folder, with the two delete buttons. The
// folder shown is always the takes folder of the program's settings.
class RecordingsPanel : public QWidget, public TakesFolderView
{
    Q_OBJECT
public:
    // Deletes are changes of `changes`, the session's undo stack.
    RecordingsPanel(ProgramSettings &settings, SoundPlayback &playback, UserDialogs &dialogs,
                    TakeUndoStack &changes, QWidget *parent = nullptr);

    QString takesFolder() const override;
    QStringList takeNames() const override;
    void reread() override;

    // Another takes folder, chosen by the program or in the folder dialog: new
    // takes go there, the list is read again and the tree shows the folder.
    void onFolderChosen(const QString &folder);
    // Full path of the selected take; empty with nothing selected.
    QString selectedTakePath() const;
    // Both move takes into the history, as a change that can be undone.
    void onDeleteClicked();
    void onDeleteAllClicked();
    // A command of the take list's context menu, about the selected take.
    void addTakeAction(QAction *action);
    // Another running copy writes into the folder: nothing here deletes.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    // A take records or a sitting runs: nothing here deletes until it ends.
    void setBusy(bool busy);
    // The session's take changes: deletes here, re-takes, restores, re-cleans.
    TakeUndoStack &takeChanges() { return m_changes; }
    void undoTakeChange();
    void redoTakeChange();

Q_SIGNALS:
    // Every re-reading of the list and every change of its selection.
    void fileListChanged(int count);
    // A click on a take: its full path.
    void takeClicked(const QString &path);
    // The list was read again, from the same folder or another.
    void takesChanged();
    // A take could not be moved; the text says which and why.
    void takeChangeFailed(const QString &error);

private:
    void fillDrives();
    void onDriveChosen(int index);
    void onChooseFolderClicked();
    // A folder chosen in the tree (a click on its name is enough): the tree
    // stays as the user left it.
    void useFolder(const QString &folder);
    void releasePlayer();
    void showFolderPath();
    void removeTakes(const QStringList &names);
    void changeTakes(bool (TakeUndoStack::*change)(QString *));
    void enableDeletes();

    QLabel *m_folderLabel = nullptr; // the full path of the takes folder
    QComboBox *m_driveList = nullptr;
    FolderTree *m_folderTree = nullptr;
    QPushButton *m_chooseFolderButton = nullptr;
    QListWidget *m_takeList = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_deleteAllButton = nullptr;
    ProgramSettings &m_settings;
    SoundPlayback &m_playback;
    UserDialogs &m_dialogs;
    TakeUndoStack &m_changes;
    bool m_readOnly = false;
    bool m_busy = false;
};

} // namespace lexivo
