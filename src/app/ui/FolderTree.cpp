#include "FolderTree.h"

#include <QDir>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace lexivo
{

FolderTree::FolderTree(QWidget *parent) : QTreeView(parent), m_folders(new QFileSystemModel(this))
{
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // The model adds the folders it reads at the end of their parent and sorts
    // them a moment later, in the background and when a folder changes on the
    // disk: rows above the view must not push what it shows. The top row is
    // taken before the view hears of a change (it drops its rows on a removal),
    // and put back after it has taken the change in.
    connect(m_folders, &QAbstractItemModel::rowsAboutToBeInserted, this, &FolderTree::holdTopRow);
    connect(m_folders, &QAbstractItemModel::rowsAboutToBeRemoved, this, &FolderTree::holdTopRow);
    connect(m_folders, &QAbstractItemModel::layoutAboutToBeChanged, this, &FolderTree::holdTopRow);
    m_folders->setRootPath(QDir::rootPath());
    setModel(m_folders);
    connect(m_folders, &QAbstractItemModel::rowsInserted, this, &FolderTree::restoreTopRow);
    connect(m_folders, &QAbstractItemModel::rowsRemoved, this, &FolderTree::restoreTopRow);
    setHeaderHidden(true);
    for (int column = 1; column < m_folders->columnCount(); ++column)
        hideColumn(column);
    // A click makes a row current; the view must not scroll to it under the pointer.
    setAutoScroll(false);
    // Rows put back to the pixel where they were, whatever their heights.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The model reads folders in the background: the folder to show can only be
    // placed once the folders above it are read.
    connect(m_folders, &QFileSystemModel::directoryLoaded, this, [this](const QString &loaded) {
        if (m_following && m_shown.startsWith(loaded))
            bringIntoView();
    });
    // Folders are sorted after they are read, which can move rows above it.
    connect(m_folders, &QFileSystemModel::layoutChanged, this, [this] {
        if (m_following)
            bringIntoView();
        else
            restoreTopRow();
    });
    connect(this, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        if (m_pressOnName)
            Q_EMIT folderChosen(folderAt(index));
    });
    connect(this, &QTreeView::activated, this,
            [this](const QModelIndex &index) { Q_EMIT folderChosen(folderAt(index)); });
}

void FolderTree::showFolder(const QString &folder)
{
    m_shown = QDir::cleanPath(folder);
    m_following = true;
    m_topRow = QPersistentModelIndex();
    bringIntoView();
}

QString FolderTree::folderAt(const QModelIndex &index) const
{
    return QDir::cleanPath(m_folders->filePath(index));
}

void FolderTree::bringIntoView()
{
    const QModelIndex index = m_folders->index(m_shown);
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    expand(index);
    scrollTo(index, QAbstractItemView::PositionAtTop);
}

// The row without its expand arrow and indentation.
bool FolderTree::onName(const QPoint &point) const
{
    const QModelIndex index = indexAt(point);
    return index.isValid() && visualRect(index).contains(point);
}

void FolderTree::userTakesOver()
{
    m_following = false;
}

void FolderTree::holdTopRow()
{
    // While the program places its folder, that folder is what stays put.
    if (m_following)
        return;
    m_topRow = indexAt(QPoint(0, 0));
    m_topRowY = visualRect(m_topRow).top();
}

void FolderTree::restoreTopRow()
{
    if (!m_topRow.isValid())
        return;
    const QModelIndex row = m_topRow;
    m_topRow = QPersistentModelIndex();
    // The view lays out the changed rows later; their places are needed now.
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(verticalScrollBar()->value() + visualRect(row).top() - m_topRowY);
}

void FolderTree::mousePressEvent(QMouseEvent *event)
{
    userTakesOver();
    m_pressOnName = onName(event->position().toPoint());
    QTreeView::mousePressEvent(event);
}

void FolderTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A quick second click on the arrow opens or closes again, and chooses nothing.
    if (!onName(event->position().toPoint())) {
        mousePressEvent(event);
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void FolderTree::keyPressEvent(QKeyEvent *event)
{
    userTakesOver();
    QTreeView::keyPressEvent(event);
    // The arrow keys still bring the row they move to into view.
    scrollTo(currentIndex());
}

void FolderTree::wheelEvent(QWheelEvent *event)
{
    userTakesOver();
    QTreeView::wheelEvent(event);
}

} // namespace lexivo
