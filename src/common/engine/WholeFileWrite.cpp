/*
 * Replaces a file in one step by building the new content under a staged name and renaming it into
 * place. The order matters: permissions, content, sync and close come before the rename, so the
 * final name never points to half-written data. The first error is kept, and it decides whether
 * the staged file is removed.
 */
#include "WholeFileWrite.h"

#include "FileErrorText.h"
#include "StagedName.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexivo
{

namespace
{

QString Reason(int code)
{
    return FileErrorText::Reason(std::error_code(code, std::generic_category()));
}

bool WriteAll(int descriptor, const QByteArray &bytes)
{
    const char *next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, next, size_t(left));
        // A signal came before anything was written, so the same bytes are tried again.
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero sets no errno, so one is supplied for the caller to report.
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        // A write may take only part of the bytes; the loop goes on from there.
        next += written;
        left -= written;
    }
    return true;
}

// The new file keeps the permissions of the one it replaces.
void KeepMode(int descriptor, const QByteArray &path)
{
    struct stat old {
    };
    // With no old file the mode from open() stays, 0666 less the umask.
    if (::stat(path.constData(), &old) == 0)
        ::fchmod(descriptor, old.st_mode & 07777);
}

} // namespace

bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    const QByteArray finalName = QFile::encodeName(path);
    const QByteArray temporary = QFile::encodeName(StagedName::For(path, QStringLiteral("w")));
    const int descriptor =
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (descriptor < 0) {
        *error = Reason(errno);
        return false;
    }
    KeepMode(descriptor, finalName);
    int failure = 0;
    if (!WriteAll(descriptor, bytes) || ::fsync(descriptor) != 0)
        failure = errno;
    // Closes even after a failed write, but does not let a later error hide the first.
    if (::close(descriptor) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && std::rename(temporary.constData(), finalName.constData()) != 0)
        failure = errno;
    if (failure == 0)
        return true;
    *error = Reason(failure);
    ::unlink(temporary.constData());
    return false;
}

} // namespace lexivo
