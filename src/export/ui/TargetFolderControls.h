#pragma once

#include <QString>

class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QTreeView;
class QWidget;

namespace lexivo
{

// The target folder of the conversion: driveList over the folder tree
// folderTree, framed as "Каталог с результатами". Starts at the process's
// current folder and keeps the user's last choice while the program runs.
class TargetFolderControls
{
public:
    explicit TargetFolderControls(QWidget *parent);

    QGroupBox *group() const { return m_group; }
    QString folder() const;
    void setFolder(const QString &path);

private:
    void chooseDrive(int index);

    QGroupBox *m_group;
    QComboBox *m_drives;
    QTreeView *m_tree;
    QFileSystemModel *m_model;
};

} // namespace lexivo
