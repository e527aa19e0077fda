#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace lexivo
{

// A hidden work folder held open and locked by this process. The system lets
// go of the lock when the process ends, however it ends, so a folder that can
// be locked belongs to nobody alive. Only a real folder owned by this user is
// taken: a link is never followed, and files inside are opened and removed
// relative to the folder held, so nothing outside it is touched.
class FolderLock
{
public:
    // Locks the folder at `path`; empty with `error` (errno) set when it is a
    // link, not ours, gone, or locked by another process.
    static std::optional<FolderLock> Take(const QString &path, int *error = nullptr);

    FolderLock(FolderLock &&other) noexcept;
    FolderLock &operator=(FolderLock &&other) noexcept;
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    ~FolderLock();

    const QString &path() const { return m_path; }
    // False once the folder was removed while held (by a process that found it
    // empty before this one could write into it).
    bool exists() const;
    // Whether a file or folder of that name is inside; links count too.
    bool has(const QString &name) const;
    // Whether `name` is a regular file inside, not a link.
    bool hasRegularFile(const QString &name) const;
    // A file inside opened without following a link; -1 with errno set.
    int open(const QString &name, int flags, int mode = 0600) const;
    // The first bytes of a regular file inside; empty when it cannot be read.
    QByteArray read(const QString &name, qint64 maxBytes) const;
    bool write(const QString &name, const QByteArray &bytes) const;
    // Removes the files inside, then the folder if that left it empty.
    void removeAll() const;

private:
    FolderLock(QString path, int descriptor) : m_path(std::move(path)), m_descriptor(descriptor) {}

    QString m_path;
    int m_descriptor = -1;
};

} // namespace lexivo
