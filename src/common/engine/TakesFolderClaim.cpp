#include "TakesFolderClaim.h"

#include <QDir>
#include <QLockFile>

namespace lexivo
{

TakesFolderClaim::TakesFolderClaim() = default;

TakesFolderClaim::~TakesFolderClaim() = default;

bool TakesFolderClaim::claim(const QString &folder)
{
    const QString cleaned = QDir::cleanPath(QDir(folder).absolutePath());
    if (m_lock && m_folder == cleaned)
        return true;
    // A folder left behind is free for another copy, whether or not this one gets the new one.
    m_lock.reset();
    m_folder.clear();
    auto lock = std::make_unique<QLockFile>(QDir(cleaned).filePath(QStringLiteral(".lexivo.lock")));
    // Only a copy that is gone leaves a lock to take over, however old it is.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return lock->error() != QLockFile::LockFailedError;
    m_lock = std::move(lock);
    m_folder = cleaned;
    return true;
}

QString TakesFolderClaim::InUseText(const QString &folder)
{
    return QStringLiteral("Папку записей \"%1\" уже использует другая запущенная копия Lexivo.")
        .arg(QDir::toNativeSeparators(folder));
}

} // namespace lexivo
