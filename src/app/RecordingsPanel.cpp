#include "RecordingsPanel.h"

#include "MediaPlayer.h"
#include "SharedHelpers.h"
#include "SharedState.h"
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

RecordingsPanel::RecordingsPanel(SharedState &state, MediaPlayer &player,
                                 const QString &startFolder, QWidget *parent)
    : QWidget(parent), m_state(state), m_player(player), m_folders(new QFileSystemModel(this)),
      m_folder(QDir::cleanPath(startFolder))
{
    setFixedWidth(257);
    // Takes go where the panel starts; from then on, wherever it is moved.
    m_state.recordDir = m_folder;
    FolderLabel = new QLabel(this);
    FolderLabel->setObjectName(QStringLiteral("FolderLabel"));
    FolderLabel->setWordWrap(true);
    FolderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));

    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setRootPath(QDir::rootPath());
    DirectoryListBox1 = new QTreeView(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setModel(m_folders);
    DirectoryListBox1->setHeaderHidden(true);
    for (int column = 1; column < m_folders->columnCount(); ++column)
        DirectoryListBox1->hideColumn(column);

    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setHandleWidth(3);
    splitter->addWidget(DirectoryListBox1);
    splitter->addWidget(FileListBox1);
    splitter->setSizes({237, 300});

    BitBtn8 = new QPushButton(QStringLiteral("Удалить"), this);
    BitBtn8->setObjectName(QStringLiteral("BitBtn8"));
    BitBtn9 = new QPushButton(QStringLiteral("Удалить все"), this);
    BitBtn9->setObjectName(QStringLiteral("BitBtn9"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {BitBtn8, BitBtn9}) {
        button->setFixedSize(120, 35);
        buttons->addWidget(button);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(FolderLabel);
    layout->addWidget(DriveComboBox1);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    fillDrives();
    // The folder model reads folders in the background: the start folder can
    // only be shown once its parents are read.
    connect(m_folders, &QFileSystemModel::directoryLoaded, this, [this](const QString &loaded) {
        if (m_folder.startsWith(loaded))
            showFolderInTree(m_folder);
    });
    showFolderInTree(m_folder);
    showFolderPath();
    reread();

    connect(DriveComboBox1, qOverload<int>(&QComboBox::activated), this,
            &RecordingsPanel::DriveComboBox1Change);
    const auto chooseFolder = [this](const QModelIndex &index) {
        if (QDir::cleanPath(m_folders->filePath(index)) != m_folder)
            DirectoryListBox1Change(m_folders->filePath(index));
    };
    connect(DirectoryListBox1, &QTreeView::clicked, this, chooseFolder);
    connect(DirectoryListBox1, &QTreeView::activated, this, chooseFolder);
    connect(FileListBox1, &QListWidget::currentRowChanged, this,
            [this] { Q_EMIT fileListChanged(FileListBox1->count()); });
    connect(FileListBox1, &QListWidget::itemClicked, this,
            [this] { Q_EMIT takeClicked(selectedTakePath()); });
    connect(BitBtn8, &QPushButton::clicked, this, &RecordingsPanel::BitBtn8Click);
    connect(BitBtn9, &QPushButton::clicked, this, &RecordingsPanel::BitBtn9Click);
}

void RecordingsPanel::fillDrives()
{
    const auto volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &volume : volumes) {
        if (volume.isValid() && volume.isReady())
            DriveComboBox1->addItem(volume.rootPath());
    }
    const int current = DriveComboBox1->findText(QStorageInfo(m_folder).rootPath());
    DriveComboBox1->setCurrentIndex(current);
}

void RecordingsPanel::DriveComboBox1Change(int index)
{
    if (index >= 0)
        DirectoryListBox1Change(DriveComboBox1->itemText(index));
}

void RecordingsPanel::showFolderInTree(const QString &folder)
{
    const QModelIndex index = m_folders->index(folder);
    DirectoryListBox1->setCurrentIndex(index);
    DirectoryListBox1->expand(index);
    DirectoryListBox1->scrollTo(index);
}

QStringList RecordingsPanel::takeNames() const
{
    QStringList names;
    names.reserve(FileListBox1->count());
    for (int row = 0; row < FileListBox1->count(); ++row)
        names.append(FileListBox1->item(row)->text());
    return names;
}

void RecordingsPanel::reread()
{
    const QString selected =
        FileListBox1->currentItem() ? FileListBox1->currentItem()->text() : QString();
    const QSignalBlocker blocker(FileListBox1);
    FileListBox1->clear();
    FileListBox1->addItems(ListTakes(m_folder));
    const auto again = FileListBox1->findItems(selected, Qt::MatchExactly);
    if (!selected.isEmpty() && !again.isEmpty())
        FileListBox1->setCurrentItem(again.constFirst());
    Q_EMIT fileListChanged(FileListBox1->count());
    Q_EMIT takesChanged();
}

void RecordingsPanel::DirectoryListBox1Change(const QString &folder)
{
    m_folder = QDir::cleanPath(folder);
    m_state.recordDir = m_folder;
    showFolderInTree(m_folder);
    showFolderPath();
    reread();
}

QString RecordingsPanel::selectedTakePath() const
{
    const QListWidgetItem *item = FileListBox1->currentItem();
    if (!item || !item->isSelected())
        return QString();
    return JoinPath(m_folder, item->text());
}

void RecordingsPanel::releasePlayer()
{
    if (m_player.mode() == MediaPlayer::Mode::Playing)
        m_player.Stop();
    m_player.Close();
}

void RecordingsPanel::BitBtn8Click()
{
    releasePlayer();
    const QString path = selectedTakePath();
    if (!path.isEmpty())
        QFile::remove(path);
    DirectoryListBox1Change(m_folder);
}

void RecordingsPanel::BitBtn9Click()
{
    releasePlayer();
    for (const QString &name : takeNames())
        QFile::remove(JoinPath(m_folder, name));
    DirectoryListBox1Change(m_folder);
}

void RecordingsPanel::showFolderPath()
{
    // A break may fall after any separator, so a long path wraps instead of hiding.
    QString breakable = QDir::toNativeSeparators(m_folder).toHtmlEscaped();
    breakable.replace(QLatin1Char('/'), QStringLiteral("/&#8203;"));
    FolderLabel->setText(QStringLiteral("Записи сохраняются в:<br><b>") + breakable +
                         QStringLiteral("</b>"));
    FolderLabel->setToolTip(QDir::toNativeSeparators(m_folder));
}
