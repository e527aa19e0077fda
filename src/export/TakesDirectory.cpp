/*
 * Keeps a snapshot of a folder's WAV names, taken at construction and renewed only by reread().
 */
#include "TakesDirectory.h"

#include <QDir>

// m_folder must stay declared before m_names, because List() reads the member already moved in.
TakesDirectory::TakesDirectory(QString folder)
    : m_folder(std::move(folder)), m_names(List(m_folder))
{
}

QStringList TakesDirectory::List(const QString &folder)
{
    const QDir dir(folder, QStringLiteral("*.wav"), QDir::Name | QDir::IgnoreCase,
                   QDir::Files | QDir::Readable);
    return dir.entryList();
}
