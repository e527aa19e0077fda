/*
 * Lets the user pick the folder where takes are kept, lists the takes in it and deletes them. A
 * pick in the drive list or the folder tree ends in onFolderChosen, which stores the folder in the
 * settings and then refreshes the tree, the path label and the take list. The folder is kept in
 * the settings alone and read back through takesFolder, so the panel holds no second copy. Both
 * delete handlers stop playback, remove files and go through onFolderChosen again, and reread
 * announces the new state by signals.
 */
#include "RecordingsPanel.h"

#include "ProgramSettings.h"
#include "SharedHelpers.h"
#include "SoundPlayback.h"
#include "StoredVerdict.h"
#include "TakeListing.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace
{

// The take goes with the verdict kept beside it.
void RemoveTake(const QString &path)
{
    // QFile::remove on a missing file just returns false, so a take without a verdict file needs
    // no special case.
    QFile::remove(path);
    QFile::remove(StoredVerdict::PathFor(path));
}

} // namespace

RecordingsPanel::RecordingsPanel(ProgramSettings &settings, SoundPlayback &playback,
                                 QWidget *parent)
    : QWidget(parent), m_settings(settings), m_playback(playback),
      m_folders(new QFileSystemModel(this))
{
    setFixedWidth(257);
    folderLabel = new QLabel(this);
    folderLabel->setObjectName(QStringLiteral("FolderLabel"));
    folderLabel->setWordWrap(true);
    folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    driveList = new QComboBox(this);
    driveList->setObjectName(QStringLiteral("DriveComboBox1"));

    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setRootPath(QDir::rootPath());
    folderTree = new QTreeView(this);
    folderTree->setObjectName(QStringLiteral("DirectoryListBox1"));
    folderTree->setModel(m_folders);
    folderTree->setHeaderHidden(true);
    for (int column = 1; column < m_folders->columnCount(); ++column)
        folderTree->hideColumn(column);

    takeList = new QListWidget(this);
    takeList->setObjectName(QStringLiteral("FileListBox1"));
    takeList->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setHandleWidth(3);
    splitter->addWidget(folderTree);
    splitter->addWidget(takeList);
    splitter->setSizes({237, 300});

    deleteButton = new QPushButton(QStringLiteral("Удалить"), this);
    deleteButton->setObjectName(QStringLiteral("BitBtn8"));
    deleteAllButton = new QPushButton(QStringLiteral("Удалить все"), this);
    deleteAllButton->setObjectName(QStringLiteral("BitBtn9"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {deleteButton, deleteAllButton}) {
        button->setFixedSize(120, 35);
        buttons->addWidget(button);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(folderLabel);
    layout->addWidget(driveList);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    fillDrives();
    // The folder model reads folders in the background: the start folder can
    // only be shown once its parents are read.
    connect(m_folders, &QFileSystemModel::directoryLoaded, this, [this](const QString &loaded) {
        // The signal comes for each folder the model reads; the prefix test picks those on the way
        // to the takes folder, such as /home when the takes are in /home/a/takes.
        if (takesFolder().startsWith(loaded))
            showFolderInTree(takesFolder());
    });
    showFolderInTree(takesFolder());
    showFolderPath();
    // The signals of this first reading leave before an owner can connect to the new panel, so
    // TForm1 asks for the names itself after construction.
    reread();

    connect(driveList, qOverload<int>(&QComboBox::activated), this,
            &RecordingsPanel::onDriveChosen);
    // A double click can send both clicked and activated; the comparison drops the second, as the
    // folder is by then the chosen one. cleanPath is needed because onFolderChosen stores the
    // cleaned form.
    const auto chooseFolder = [this](const QModelIndex &index) {
        if (QDir::cleanPath(m_folders->filePath(index)) != takesFolder())
            onFolderChosen(m_folders->filePath(index));
    };
    connect(folderTree, &QTreeView::clicked, this, chooseFolder);
    connect(folderTree, &QTreeView::activated, this, chooseFolder);
    connect(takeList, &QListWidget::currentRowChanged, this,
            [this] { Q_EMIT fileListChanged(takeList->count()); });
    connect(takeList, &QListWidget::itemClicked, this,
            [this] { Q_EMIT takeClicked(selectedTakePath()); });
    connect(deleteButton, &QPushButton::clicked, this, &RecordingsPanel::onDeleteClicked);
    connect(deleteAllButton, &QPushButton::clicked, this, &RecordingsPanel::onDeleteAllClicked);
}

void RecordingsPanel::fillDrives()
{
    const auto volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &volume : volumes) {
        if (volume.isValid() && volume.isReady())
            driveList->addItem(volume.rootPath());
    }
    // findText gives -1 when the volume is not in the list, and the box then shows no drive.
    const int current = driveList->findText(QStorageInfo(takesFolder()).rootPath());
    driveList->setCurrentIndex(current);
}

void RecordingsPanel::onDriveChosen(int index)
{
    if (index >= 0)
        onFolderChosen(driveList->itemText(index));
}

void RecordingsPanel::showFolderInTree(const QString &folder)
{
    const QModelIndex index = m_folders->index(folder);
    folderTree->setCurrentIndex(index);
    folderTree->expand(index);
    folderTree->scrollTo(index);
}

QString RecordingsPanel::takesFolder() const
{
    return m_settings.takesFolder();
}

QStringList RecordingsPanel::takeNames() const
{
    QStringList names;
    names.reserve(takeList->count());
    for (int row = 0; row < takeList->count(); ++row)
        names.append(takeList->item(row)->text());
    return names;
}

void RecordingsPanel::reread()
{
    // The name is copied before clear deletes the items. A row number would not do, since takes
    // may have come or gone.
    const QString selected = takeList->currentItem() ? takeList->currentItem()->text() : QString();
    // Without the blocker, clear and setCurrentItem would send currentRowChanged, and so
    // fileListChanged, in the middle of the refill. The panel's own signals below are not blocked.
    const QSignalBlocker blocker(takeList);
    takeList->clear();
    takeList->addItems(ListTakes(takesFolder()));
    const auto again = takeList->findItems(selected, Qt::MatchExactly);
    if (!selected.isEmpty() && !again.isEmpty())
        takeList->setCurrentItem(again.constFirst());
    Q_EMIT fileListChanged(takeList->count());
    Q_EMIT takesChanged();
}

void RecordingsPanel::onFolderChosen(const QString &folder)
{
    // The setting goes first, since the three calls after it all read takesFolder.
    m_settings.setTakesFolder(QDir::cleanPath(folder));
    showFolderInTree(takesFolder());
    showFolderPath();
    reread();
}

QString RecordingsPanel::selectedTakePath() const
{
    const QListWidgetItem *item = takeList->currentItem();
    // In Qt an item can stay current after it is deselected, as with Ctrl+click, so both states
    // are checked.
    if (!item || !item->isSelected())
        return QString();
    return JoinPath(takesFolder(), item->text());
}

void RecordingsPanel::releasePlayer()
{
    m_playback.stop();
}

void RecordingsPanel::onDeleteClicked()
{
    // Playback stops first because some systems refuse to delete a file that is still open.
    releasePlayer();
    const QString path = selectedTakePath();
    if (!path.isEmpty())
        RemoveTake(path);
    onFolderChosen(takesFolder());
}

void RecordingsPanel::onDeleteAllClicked()
{
    releasePlayer();
    // takeNames returns a copy of the names shown, so files that came into the folder after the
    // last reread stay.
    for (const QString &name : takeNames())
        RemoveTake(JoinPath(takesFolder(), name));
    onFolderChosen(takesFolder());
}

void RecordingsPanel::showFolderPath()
{
    // A break may fall after any separator, so a long path wraps instead of hiding.
    QString breakable = QDir::toNativeSeparators(takesFolder()).toHtmlEscaped();
    // Escaping has to come before this step, or the ampersand of the inserted zero-width space
    // would be escaped too. The path /home/a gets two such break points.
    breakable.replace(QLatin1Char('/'), QStringLiteral("/&#8203;"));
    folderLabel->setText(QStringLiteral("Записи сохраняются в:<br><b>") + breakable +
                         QStringLiteral("</b>"));
    folderLabel->setToolTip(QDir::toNativeSeparators(takesFolder()));
}
