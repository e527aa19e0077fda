/*
 * Shows the takes folder held in ProgramSettings and deletes takes through the session's undo
 * stack. The panel keeps no copy of the folder: label, list and file paths ask takesFolder()
 * afresh, so a new folder is stored in the settings first and shown afterwards. Choices from the
 * drive list, the folder dialog and the tree meet in useFolder(), which stores, relabels and
 * rereads. Deletes, undo and redo stop playback, go to TakeUndoStack and then reread the list,
 * whether or not the change succeeded.
 */
#include "RecordingsPanel.h"

#include "FolderTree.h"
#include "ProgramSettings.h"
#include "SharedHelpers.h"
#include "SoundPlayback.h"
#include "TakeListing.h"
#include "TakeNames.h"
#include "UserDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace lexivo
{

// The first fill runs before the connections are made, so setting up the tree and the list
// triggers none of the panel's own handlers.
RecordingsPanel::RecordingsPanel(ProgramSettings &settings, SoundPlayback &playback,
                                 UserDialogs &dialogs, TakeUndoStack &changes, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_playback(playback), m_dialogs(dialogs),
      m_changes(changes)
{
    setFixedWidth(257);
    m_folderLabel = new QLabel(this);
    m_folderLabel->setObjectName(QStringLiteral("FolderLabel"));
    m_folderLabel->setWordWrap(true);
    m_folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_driveList = new QComboBox(this);
    m_driveList->setObjectName(QStringLiteral("DriveComboBox1"));

    m_folderTree = new FolderTree(this);
    m_folderTree->setObjectName(QStringLiteral("DirectoryListBox1"));
    m_chooseFolderButton = new QPushButton(QStringLiteral("Выбрать папку…"), this);
    m_chooseFolderButton->setObjectName(QStringLiteral("ChooseFolderButton"));

    m_takeList = new QListWidget(this);
    m_takeList->setObjectName(QStringLiteral("FileListBox1"));
    m_takeList->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setHandleWidth(3);
    splitter->addWidget(m_folderTree);
    splitter->addWidget(m_takeList);
    splitter->setSizes({237, 300});

    m_deleteButton = new QPushButton(QStringLiteral("Удалить"), this);
    m_deleteButton->setObjectName(QStringLiteral("BitBtn8"));
    m_deleteAllButton = new QPushButton(QStringLiteral("Удалить все"), this);
    m_deleteAllButton->setObjectName(QStringLiteral("BitBtn9"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {m_deleteButton, m_deleteAllButton}) {
        button->setFixedSize(120, 35);
        buttons->addWidget(button);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_folderLabel);
    layout->addWidget(m_driveList);
    layout->addWidget(m_chooseFolderButton);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    fillDrives();
    m_folderTree->showFolder(takesFolder());
    showFolderPath();
    reread();

    connect(m_driveList, qOverload<int>(&QComboBox::activated), this,
            &RecordingsPanel::onDriveChosen);
    // A report of the folder already in use is dropped, so moving the tree from onFolderChosen()
    // cannot cause a second reading.
    connect(m_folderTree, &FolderTree::folderChosen, this, [this](const QString &folder) {
        if (folder != takesFolder())
            useFolder(folder);
    });
    connect(m_chooseFolderButton, &QPushButton::clicked, this,
            &RecordingsPanel::onChooseFolderClicked);
    // Listeners get the number of takes here, not the row that became current.
    connect(m_takeList, &QListWidget::currentRowChanged, this,
            [this] { Q_EMIT fileListChanged(m_takeList->count()); });
    connect(m_takeList, &QListWidget::itemClicked, this,
            [this] { Q_EMIT takeClicked(selectedTakePath()); });
    connect(m_deleteButton, &QPushButton::clicked, this, &RecordingsPanel::onDeleteClicked);
    connect(m_deleteAllButton, &QPushButton::clicked, this, &RecordingsPanel::onDeleteAllClicked);
}

void RecordingsPanel::fillDrives()
{
    const auto volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &volume : volumes) {
        if (volume.isValid() && volume.isReady())
            m_driveList->addItem(volume.rootPath());
    }
    // findText() gives -1 when the folder's volume is not among the listed ones, and index -1
    // leaves the box with no drive chosen.
    const int current = m_driveList->findText(QStorageInfo(takesFolder()).rootPath());
    m_driveList->setCurrentIndex(current);
}

void RecordingsPanel::onDriveChosen(int index)
{
    if (index >= 0)
        onFolderChosen(m_driveList->itemText(index));
}

void RecordingsPanel::onChooseFolderClicked()
{
    const QString folder =
        m_dialogs.chooseFolder(this, QStringLiteral("Папка для записей"), takesFolder());
    if (!folder.isEmpty())
        onFolderChosen(folder);
}

QString RecordingsPanel::takesFolder() const
{
    return m_settings.takesFolder();
}

QStringList RecordingsPanel::takeNames() const
{
    QStringList names;
    names.reserve(m_takeList->count());
    for (int row = 0; row < m_takeList->count(); ++row)
        names.append(m_takeList->item(row)->text());
    return names;
}

// The selection is remembered by name because clear() destroys the items. The list widget's
// signals are blocked during the rebuild, so listeners get one fileListChanged with the final
// count; the panel's own signals still go out. If the selected take is gone, nothing is selected
// afterwards.
void RecordingsPanel::reread()
{
    const QString selected =
        m_takeList->currentItem() ? m_takeList->currentItem()->text() : QString();
    const QSignalBlocker blocker(m_takeList);
    m_takeList->clear();
    m_takeList->addItems(ListTakes(takesFolder()));
    const auto again = m_takeList->findItems(selected, Qt::MatchExactly);
    if (!selected.isEmpty() && !again.isEmpty())
        m_takeList->setCurrentItem(again.constFirst());
    Q_EMIT fileListChanged(m_takeList->count());
    Q_EMIT takesChanged();
}

void RecordingsPanel::onFolderChosen(const QString &folder)
{
    useFolder(folder);
    // The tree is given the folder as the settings now hold it, so this must follow useFolder().
    m_folderTree->showFolder(takesFolder());
}

void RecordingsPanel::useFolder(const QString &folder)
{
    // The path is stored in its simplest form: "D:/takes/../new/" becomes "D:/new".
    m_settings.setTakesFolder(QDir::cleanPath(folder));
    showFolderPath();
    reread();
}

QString RecordingsPanel::selectedTakePath() const
{
    const QListWidgetItem *item = m_takeList->currentItem();
    // An item can be current without being selected, so both are checked before a take counts as
    // chosen.
    if (!item || !item->isSelected())
        return QString();
    return JoinPath(takesFolder(), item->text());
}

void RecordingsPanel::addTakeAction(QAction *action)
{
    m_takeList->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_takeList->addAction(action);
}

void RecordingsPanel::releasePlayer()
{
    m_playback.stop();
}

void RecordingsPanel::onDeleteClicked()
{
    // With nothing selected an empty list goes on: no take is removed, but playback still stops
    // and the list is reread.
    const QString path = selectedTakePath();
    removeTakes(path.isEmpty() ? QStringList() : QStringList{TakeNames::BareName(path)});
}

void RecordingsPanel::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    enableDeletes();
}

void RecordingsPanel::setBusy(bool busy)
{
    m_busy = busy;
    enableDeletes();
}

// The two flags are kept apart so that the end of a recording does not enable the buttons while
// the folder is read-only.
void RecordingsPanel::enableDeletes()
{
    m_deleteButton->setEnabled(!m_readOnly && !m_busy);
    m_deleteAllButton->setEnabled(!m_readOnly && !m_busy);
}

void RecordingsPanel::onDeleteAllClicked()
{
    removeTakes(takeNames());
}

void RecordingsPanel::removeTakes(const QStringList &names)
{
    if (m_busy)
        return;
    // Playback ends before files are moved, since Windows can refuse to move a file that is still
    // open.
    releasePlayer();
    QStringList words;
    for (const QString &name : names)
        words << TakeNames::WordOf(name);
    QString error;
    // All the words go into one remove() call rather than one call per take. A failure is
    // reported, and the list is still reread below to show what is really in the folder.
    if (!words.isEmpty() && !m_changes.remove(takesFolder(), words, &error))
        Q_EMIT takeChangeFailed(error);
    useFolder(takesFolder());
}

void RecordingsPanel::undoTakeChange()
{
    changeTakes(&TakeUndoStack::undo);
}

void RecordingsPanel::redoTakeChange()
{
    changeTakes(&TakeUndoStack::redo);
}

// Shared body of undo and redo, which differ only in the member function passed in; anything other
// than undo is treated as redo.
void RecordingsPanel::changeTakes(bool (TakeUndoStack::*change)(QString *))
{
    releasePlayer();
    QString error;
    // Asking first keeps an empty history from being reported as a failed change.
    const bool possible =
        change == &TakeUndoStack::undo ? m_changes.canUndo() : m_changes.canRedo();
    if (possible && !(m_changes.*change)(&error))
        Q_EMIT takeChangeFailed(error);
    reread();
}

// The path is escaped before the markup is added, so a folder named "A&B" appears literally and
// the added tags keep their meaning.
void RecordingsPanel::showFolderPath()
{
    // A break may fall after any separator, so a long path wraps instead of hiding.
    QString breakable = QDir::toNativeSeparators(takesFolder()).toHtmlEscaped();
    breakable.replace(QLatin1Char('/'), QStringLiteral("/&#8203;"));
    m_folderLabel->setText(QStringLiteral("Записи сохраняются в:<br><b>") + breakable +
                           QStringLiteral("</b>"));
    m_folderLabel->setToolTip(QDir::toNativeSeparators(takesFolder()));
}

} // namespace lexivo
