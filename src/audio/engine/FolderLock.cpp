/*
 * Holds a folder through one open descriptor that carries an flock, and does its work on the files
 * inside relative to that descriptor. The lock lasts as long as the descriptor, so moving hands
 * the descriptor over and destruction closes it. Names inside are therefore resolved in the folder
 * that was locked, even if its path has since come to mean another one.
 */
#include "FolderLock.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace lexivo
{

namespace
{

QByteArray Name(const QString &name)
{
    return QFile::encodeName(name);
}

} // namespace

std::optional<FolderLock> FolderLock::Take(const QString &path, int *error)
{
    int ignored = 0;
    int &code = error ? *error : ignored;
    // O_NOFOLLOW and O_DIRECTORY make the open fail on a link or a plain file. O_CLOEXEC keeps the
    // descriptor out of programs started later, which would otherwise keep the lock alive after
    // this process ends.
    const int descriptor = ::open(QFile::encodeName(path).constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        code = errno;
        return std::nullopt;
    }
    // The object owns the descriptor from here on, so the early returns below close it through the
    // destructor.
    FolderLock lock(path, descriptor);
    struct stat status {
    };
    if (::fstat(descriptor, &status) != 0 || status.st_uid != ::geteuid()) {
        code = EPERM;
        return std::nullopt;
    }
    // LOCK_NB makes a folder locked elsewhere fail at once instead of waiting for its holder.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        code = errno;
        return std::nullopt;
    }
    return lock;
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
FolderLock::FolderLock(FolderLock &&other) noexcept
    : m_path(std::move(other.m_path)), m_descriptor(std::exchange(other.m_descriptor, -1))
{
}

FolderLock &FolderLock::operator=(FolderLock &&other) noexcept
{
    if (this != &other) {
        // Closing the old descriptor first releases the lock this object held until now.
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_path = std::move(other.m_path);
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

FolderLock::~FolderLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool FolderLock::exists() const
{
    struct stat status {
    };
    // A removed folder can still be examined through its open descriptor, but its link count is
    // then 0.
    return ::fstat(m_descriptor, &status) == 0 && status.st_nlink > 0;
}

bool FolderLock::has(const QString &name) const
{
    struct stat status {
    };
    return ::fstatat(m_descriptor, Name(name).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

bool FolderLock::hasRegularFile(const QString &name) const
{
    struct stat status {
    };
    return ::fstatat(m_descriptor, Name(name).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(status.st_mode);
}

int FolderLock::open(const QString &name, int flags, int mode) const
{
    return ::openat(m_descriptor, Name(name).constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

QByteArray FolderLock::read(const QString &name, qint64 maxBytes) const
{
    if (!hasRegularFile(name))
        return QByteArray();
    // O_NONBLOCK keeps the open from hanging if the name has become a pipe since the check above.
    const int descriptor = open(name, O_RDONLY | O_NONBLOCK);
    if (descriptor < 0)
        return QByteArray();
    QByteArray bytes(maxBytes, Qt::Uninitialized);
    const ssize_t got = ::read(descriptor, bytes.data(), size_t(maxBytes));
    ::close(descriptor);
    // A failed read returns -1 and so gives an empty array; a shorter file gives just its own
    // bytes.
    bytes.resize(got > 0 ? got : 0);
    return bytes;
}

bool FolderLock::write(const QString &name, const QByteArray &bytes) const
{
    const int descriptor = open(name, O_WRONLY | O_CREAT | O_TRUNC);
    if (descriptor < 0)
        return false;
    const bool written =
        ::write(descriptor, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    // close() may overwrite errno, so the reason of a failed write is kept and put back
    // afterwards.
    const int writeErrno = errno;
    const bool closed = ::close(descriptor) == 0;
    if (!written)
        errno = writeErrno;
    return written && closed;
}

void FolderLock::removeAll() const
{
    // closedir() closes the descriptor it was given, so the listing works on a duplicate and the
    // lock stays held. The duplicate shares its read position with m_descriptor, hence the rewind
    // before reading.
    const int listing = ::dup(m_descriptor);
    DIR *folder = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!folder) {
        if (listing >= 0)
            ::close(listing);
        return;
    }
    ::rewinddir(folder);
    while (const dirent *entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        // With flags 0 unlinkat does not remove subfolders; if one is present, the rmdir below
        // fails and the folder stays.
        if (name != "." && name != "..")
            ::unlinkat(m_descriptor, name.constData(), 0);
    }
    ::closedir(folder);
    // The folder held is only removed when its path still names it.
    struct stat held {
    };
    struct stat named {
    };
    const QByteArray path = QFile::encodeName(m_path);
    if (::fstat(m_descriptor, &held) == 0 && ::lstat(path.constData(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
        ::rmdir(path.constData());
}

} // namespace lexivo
