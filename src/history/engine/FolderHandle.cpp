/*
 * Wraps one open directory descriptor and does file work on names relative to it with the *at
 * calls, so a folder renamed or swapped along its path does not redirect an operation. Open makes
 * the first handle from a path, and folder() steps down from it one name at a time, refusing
 * links. Each handle owns its descriptor and closes it when destroyed. Operations that can fail
 * return false or nullopt and describe the failure through `error`, mostly by way of fail(), which
 * reads errno.
 */
#include "FolderHandle.h"

#include "FileErrorText.h"
#include "SharedHelpers.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

namespace lexivo
{

namespace
{

QByteArray Native(const QString &name)
{
    // The bytes live in a temporary, so constData() of the result may be passed straight to a
    // system call but not kept past that statement; folder() and copy() hold the array in a
    // variable for this reason.
    return QFile::encodeName(name);
}

// Closes a descriptor when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    // Closes now, so that a failed close is seen.
    bool close()
    {
        const int fd = m_fd;
        // Cleared before closing, so the destructor does not close the same number again, even
        // when this close fails; by then the number could belong to another file.
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool Stat(int folder, const QString &name, struct stat *info)
{
    // AT_SYMLINK_NOFOLLOW describes a link itself and not its target, which is what lets kind()
    // report links at all.
    return ::fstatat(folder, Native(name).constData(), info, AT_SYMLINK_NOFOLLOW) == 0;
}

// Copies every byte from one descriptor to the other, each write checked.
bool CopyBytes(int from, int to)
{
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0)
            return true;
        // A signal may interrupt a read before it has got anything; that is tried again and not
        // taken as a failure.
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take less than it was given: of 65536 bytes it might accept 40000, and the
        // next round offers the other 25536 from offset 40000. An interrupted write returns -1,
        // which max turns into 0, so the same bytes are offered again.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.data() + done, size_t(got - done));
            if (put < 0 && errno != EINTR)
                return false;
            done += std::max<ssize_t>(put, 0);
        }
    }
}

} // namespace

FolderHandle::LinkCall FolderHandle::linkCall = ::linkat;

FolderHandle::FolderHandle(int fd, QString path) : m_fd(fd), m_path(std::move(path)) {}

// Leaves -1 behind, so the moved-from handle closes nothing.
FolderHandle::FolderHandle(FolderHandle &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path))
{
}

FolderHandle &FolderHandle::operator=(FolderHandle &&other) noexcept
{
    // After the swap the other handle owns the old descriptor and closes it when it is destroyed.
    std::swap(m_fd, other.m_fd);
    std::swap(m_path, other.m_path);
    return *this;
}

FolderHandle::~FolderHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<FolderHandle> FolderHandle::Open(const QString &path, QString *error)
{
    // The one open that follows a link in the last name: the user may well have named the takes
    // folder through one. Names below it are opened with O_NOFOLLOW.
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        return FolderHandle(fd, path);
    *error = FileErrorText::WithReason(
        QStringLiteral("Не могу открыть папку"), path,
        FileErrorText::Reason(std::error_code(errno, std::generic_category())));
    return std::nullopt;
}

QString FolderHandle::filePath(const QString &name) const
{
    return JoinPath(m_path, name);
}

// Takes the reason from errno, so call it right after the failing call, before cleanup such as
// unlinkat can change it. Refusals that no system call made set errno themselves first. The result
// is false in all cases, so a caller can return it directly.
bool FolderHandle::fail(const QString &text, const QString &name, QString *error) const
{
    *error = FileErrorText::WithReason(
        text, filePath(name),
        FileErrorText::Reason(std::error_code(errno, std::generic_category())));
    return false;
}

FolderHandle::Kind FolderHandle::kind(const QString &name) const
{
    struct stat info {
    };
    // Any failed lookup counts as Missing, whatever the cause.
    if (!Stat(m_fd, name, &info))
        return Kind::Missing;
    if (S_ISLNK(info.st_mode))
        return Kind::Link;
    if (S_ISREG(info.st_mode))
        return Kind::File;
    return S_ISDIR(info.st_mode) ? Kind::Folder : Kind::Other;
}

QStringList FolderHandle::entries(Kind wanted) const
{
    QStringList found;
    // The listing reads through a descriptor of its own, so that this one keeps its place.
    DIR *listing = ::fdopendir(::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing)
        return found;
    while (const dirent *entry = ::readdir(listing)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String("..") && kind(name) == wanted)
            found << name;
    }
    ::closedir(listing);
    // readdir promises no order. Callers rely on this one: version ids sort by time, and names
    // with a leading dot come before those that start with a digit.
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<FolderHandle> FolderHandle::folder(const QString &name, bool create,
                                                 QString *error) const
{
    const QByteArray native = Native(name);
    // EEXIST is no failure, as another process may have made the folder between the check and the
    // call. What now stands there is checked below like any other entry.
    if (create && kind(name) == Kind::Missing && ::mkdirat(m_fd, native.constData(), 0755) != 0 &&
        errno != EEXIST) {
        fail(QStringLiteral("Не могу создать папку"), name, error);
        return std::nullopt;
    }
    if (kind(name) == Kind::Link) {
        *error = FileErrorText::WithReason(
            QStringLiteral("В истории записей ссылка вместо папки, не иду по ней"), filePath(name),
            QStringLiteral("это символическая ссылка"));
        return std::nullopt;
    }
    // O_NOFOLLOW holds even if the folder was swapped for a link after the check above, and
    // O_DIRECTORY makes a plain file fail here with a message.
    const int fd =
        ::openat(m_fd, native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        return FolderHandle(fd, filePath(name));
    fail(QStringLiteral("Не могу открыть папку"), name, error);
    return std::nullopt;
}

bool FolderHandle::sameTake(const QString &name, const FolderHandle &other,
                            const QString &otherName) const
{
    struct stat first {
    };
    struct stat second {
    };
    // A missing take on either side means false. TakeHistory::recover relies on it: a staged take
    // is not the same as a take the word no longer has.
    if (!Stat(m_fd, name, &first) || !Stat(other.m_fd, otherName, &second) ||
        !S_ISREG(first.st_mode) || !S_ISREG(second.st_mode))
        return false;
    // Same device and inode means two hard links to one file, the usual case after link(), so
    // nothing has to be read.
    if (first.st_dev == second.st_dev && first.st_ino == second.st_ino)
        return true;
    // Different sizes settle it without reading; only files of equal length are loaded whole and
    // compared.
    if (first.st_size != second.st_size)
        return false;
    // A copy made where hard links are refused is the same take by its bytes.
    QFile a;
    QFile b;
    // QFile does not close a descriptor handed to it by default, so these two keep ownership.
    const Descriptor one(::openat(m_fd, Native(name).constData(), O_RDONLY | O_NOFOLLOW));
    const Descriptor two(
        ::openat(other.m_fd, Native(otherName).constData(), O_RDONLY | O_NOFOLLOW));
    return one.get() >= 0 && two.get() >= 0 && a.open(one.get(), QIODevice::ReadOnly) &&
           b.open(two.get(), QIODevice::ReadOnly) && a.readAll() == b.readAll();
}

bool FolderHandle::move(const QString &name, const FolderHandle &to, const QString &toName,
                        QString *error) const
{
    // renameat would not follow the link but move the link itself, which could then stand as a
    // word's take, so it is refused first.
    if (kind(name) == Kind::Link) {
        errno = ELOOP;
        return fail(QStringLiteral("В истории записей ссылка, не переношу её"), name, error);
    }
    // Replaces a file already at `toName`. A restore counts on that to swap takes in one step;
    // callers that must not replace check the target beforehand.
    if (::renameat(m_fd, Native(name).constData(), to.m_fd, Native(toName).constData()) == 0)
        return true;
    return fail(QStringLiteral("Не могу переместить файл"), name, error);
}

bool FolderHandle::link(const QString &name, const FolderHandle &to, const QString &toName,
                        QString *error) const
{
    if (kind(name) == Kind::Link) {
        errno = ELOOP;
        return fail(QStringLiteral("В истории записей ссылка, не иду по ней"), name, error);
    }
    if (kind(name) != Kind::File) {
        errno = ENOENT;
        return fail(QStringLiteral("Не могу сохранить прежнюю запись в истории"), name, error);
    }
    if (linkCall(m_fd, Native(name).constData(), to.m_fd, Native(toName).constData(), 0) == 0)
        return true;
    // These say that a second name cannot be made here: no permission or support for hard links,
    // another file system, or too many links. Only then is a copy worth trying; other errors, such
    // as EEXIST for a taken name, are reported.
    if (errno == EPERM || errno == EXDEV || errno == EMLINK || errno == ENOTSUP)
        return copy(name, to, toName, error);
    return fail(QStringLiteral("Не могу сохранить прежнюю запись в истории"), name, error);
}

// Written beside its place under a hidden name, flushed, and only then
// renamed: a kill leaves either no file of that name or the whole copy.
bool FolderHandle::copy(const QString &name, const FolderHandle &to, const QString &toName,
                        QString *error) const
{
    // For "take.wav" this is ".take.wav.part", in the target folder itself, so that the final
    // rename stays within one file system.
    const QString part = QLatin1Char('.') + toName + QStringLiteral(".part");
    const QByteArray partName = Native(part);
    Descriptor input(::openat(m_fd, Native(name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (input.get() < 0)
        return fail(QStringLiteral("Не могу прочитать запись"), name, error);
    ::unlinkat(to.m_fd, partName.constData(), 0);
    // O_EXCL insists on a new file. The unlink just above clears a part left by a killed run,
    // which would otherwise make this fail with EEXIST.
    Descriptor output(::openat(to.m_fd, partName.constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (output.get() < 0)
        return to.fail(QStringLiteral("Не могу создать копию записи"), part, error);
    // Some file systems report a failed write only on fsync or close, so both must succeed before
    // the rename gives the copy its real name.
    if (!CopyBytes(input.get(), output.get()) || ::fsync(output.get()) != 0 || !output.close()) {
        to.fail(QStringLiteral("Не могу записать копию записи"), part, error);
        ::unlinkat(to.m_fd, partName.constData(), 0);
        return false;
    }
    if (::renameat(to.m_fd, partName.constData(), to.m_fd, Native(toName).constData()) == 0)
        return true;
    to.fail(QStringLiteral("Не могу переименовать копию записи"), part, error);
    ::unlinkat(to.m_fd, partName.constData(), 0);
    return false;
}

bool FolderHandle::remove(const QString &name, QString *error) const
{
    // unlinkat removes a folder only with AT_REMOVEDIR, and then only an empty one. Callers use
    // this as a guard: a folder that still holds something is reported and not emptied.
    const int flags = kind(name) == Kind::Folder ? AT_REMOVEDIR : 0;
    if (::unlinkat(m_fd, Native(name).constData(), flags) == 0)
        return true;
    return fail(QStringLiteral("Не могу удалить"), name, error);
}

bool FolderHandle::removeTree(const QString &name, QString *error) const
{
    if (kind(name) != Kind::Folder)
        return remove(name, error);
    const std::optional<FolderHandle> inner = folder(name, false, error);
    if (!inner)
        return false;
    // The contents go first, since a folder must be empty to be removed. Links count as an entry
    // kind of their own and are unlinked by remove(), so the walk never enters a link's target.
    for (const Kind kind : {Kind::File, Kind::Link, Kind::Other, Kind::Folder})
        for (const QString &entry : inner->entries(kind))
            if (!inner->removeTree(entry, error))
                return false;
    return remove(name, error);
}

} // namespace lexivo
