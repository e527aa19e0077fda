/*
 * Mounts a tmpfs of a chosen size on a temporary folder through the mount program, then lets a
 * test fill it or remount it read-only. Run() returns an empty string on success and a message on
 * failure, which is what its callers test. The destructor unmounts only when the constructor's
 * mount succeeded.
 */
#include "SmallDisk.h"

#include <QFile>
#include <QProcess>
#include <QStorageInfo>

#include <unistd.h>

namespace lexivo
{

namespace
{

QString Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1))
        return program + QStringLiteral(": ") + process.errorString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + QStringLiteral(": ") +
               QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return QString();
}

} // namespace

SmallDisk::SmallDisk(qint64 bytes)
{
    if (geteuid() != 0) {
        m_whyNot = QStringLiteral("mounting a small tmpfs needs root; the full-disk case is not "
                                  "tested here");
        return;
    }
    const QString failure =
        Run(QStringLiteral("mount"),
            {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
             QStringLiteral("size=%1").arg(bytes), QStringLiteral("tmpfs"), m_folder.path()});
    m_mounted = failure.isEmpty();
    if (!m_mounted)
        m_whyNot = QStringLiteral("cannot mount a small tmpfs, the full-disk case is not tested "
                                  "here: ") +
                   failure;
}

SmallDisk::~SmallDisk()
{
    // This runs before the member m_folder is destroyed, so the folder is unmounted by the time it
    // is removed. The -l option detaches the mount even while files in it are open.
    if (m_mounted)
        Run(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder.path()});
}

bool SmallDisk::makeReadOnly()
{
    return Run(QStringLiteral("mount"),
               {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_folder.path()})
        .isEmpty();
}

qint64 SmallDisk::freeBytes() const
{
    return QStorageInfo(m_folder.path()).bytesAvailable();
}

bool SmallDisk::fillLeaving(qint64 bytes)
{
    QFile filler(filePath(QStringLiteral(".filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray page(4096, '\0');
    // Free space is asked again for each write because tmpfs hands out whole pages. The flush
    // makes the written bytes count, and a failed write ends the loop, leaving the last check to
    // decide.
    while (freeBytes() > bytes)
        if (filler.write(page.left(int(qMin<qint64>(page.size(), freeBytes() - bytes)))) <= 0 ||
            !filler.flush())
            break;
    return freeBytes() <= bytes;
}

} // namespace lexivo
