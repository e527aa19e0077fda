/*
 * Owns one temporary folder at a time: create() drops the previous one, clears leftovers and makes
 * the next, while remove() deletes it but keeps its path for sweep().
 */
#include "WorkFolder.h"

#include "StagedLeftovers.h"

#include <QDir>

namespace lexivo
{

bool WorkFolder::create(const QString &prefix, QString *error)
{
    remove();
    StagedLeftovers::ClearTemporary();
    m_folder = std::make_unique<QTemporaryDir>(StagedLeftovers::WorkFolderTemplate(prefix));
    if (m_folder->isValid())
        return true;
    *error = m_folder->errorString();
    m_folder.reset();
    return false;
}

QString WorkFolder::filePath(const QString &name) const
{
    return QDir(path()).filePath(name);
}

void WorkFolder::remove()
{
    if (!m_folder)
        return;
    // Noted before the reset, since path() is empty afterwards and sweep() would have nothing to
    // delete.
    m_removed = m_folder->path();
    m_folder.reset();
}

void WorkFolder::sweep()
{
    if (m_removed.isEmpty())
        return;
    QDir(m_removed).removeRecursively();
    m_removed.clear();
}

} // namespace lexivo
