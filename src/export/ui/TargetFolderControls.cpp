/*
 * Offers a drive list and a folder tree for picking the results folder. The tree's current entry
 * is the only record of the choice: setFolder() moves it, a drive choice goes through setFolder()
 * too, and folder() reads it back.
 */
#include "TargetFolderControls.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QTreeView>
#include <QVBoxLayout>

namespace lexivo
{

// The group must be declared before the other members, since it is their parent when they are
// created.
TargetFolderControls::TargetFolderControls(QWidget *parent)
    : m_group(new QGroupBox(QStringLiteral("Каталог с результатами"), parent)),
      m_drives(new QComboBox(m_group)), m_tree(new QTreeView(m_group)),
      m_model(new QFileSystemModel(m_group))
{
    m_drives->setObjectName(QStringLiteral("DriveComboBox1"));
    for (const QFileInfo &drive : QDir::drives())
        m_drives->addItem(drive.absoluteFilePath());
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QString());
    m_tree->setObjectName(QStringLiteral("DirectoryListBox1"));
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    auto *layout = new QVBoxLayout(m_group);
    layout->addWidget(m_drives);
    layout->addWidget(m_tree, 1);
    setFolder(QDir::currentPath());
    // activated fires only on a user's choice, not on changes made by code. The lambda holds this
    // object's address, so the object must stay in place as long as the group lives.
    QObject::connect(m_drives, qOverload<int>(&QComboBox::activated), m_group,
                     [this](int index) { chooseDrive(index); });
}

QString TargetFolderControls::folder() const
{
    const QModelIndex current = m_tree->currentIndex();
    return current.isValid() ? m_model->filePath(current) : QDir::currentPath();
}

// A relative path is resolved against the current directory. A path the model does not know leaves
// the selection unchanged.
void TargetFolderControls::setFolder(const QString &path)
{
    const QModelIndex index = m_model->index(QDir(path).absolutePath());
    if (!index.isValid())
        return;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
}

void TargetFolderControls::chooseDrive(int index)
{
    setFolder(m_drives->itemText(index));
}

} // namespace lexivo
