#pragma once

#include <QPersistentModelIndex>
#include <QTreeView>

class QFileSystemModel;

namespace lexivo
{

// The recordings panel's folder tree. It opens at the takes folder and then
// stays still under the pointer: only the program's own moves (the start, a
// folder from the folder dialog or the drive list) scroll it. Folders the model
// reads, sorts or sees appear later do not move the rows in view. A click on a
// folder's name chooses the folder; a click on its expand arrow only opens or
// closes it.
class FolderTree : public QTreeView
{
    Q_OBJECT
public:
    explicit FolderTree(QWidget *parent = nullptr);

    // Makes `folder` the current one and brings it to the top of the view,
    // also once the folders above it have been read, until the user takes over.
    void showFolder(const QString &folder);
    // The folder of a row of the tree.
    QString folderAt(const QModelIndex &index) const;

Q_SIGNALS:
    // The user chose a folder: a click on its name, a double click, or Enter.
    void folderChosen(const QString &folder);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void bringIntoView();
    bool onName(const QPoint &point) const;
    void userTakesOver();
    void holdTopRow();
    void restoreTopRow();

    QFileSystemModel *m_folders;
    QString m_shown;          // the folder the program last showed
    bool m_following = false; // whether reading more folders still moves the view
    bool m_pressOnName = false;
    // The top row while the model changes, and where it was in the view.
    QPersistentModelIndex m_topRow;
    int m_topRowY = 0;
};

} // namespace lexivo
