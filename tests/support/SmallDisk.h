#pragma once

#include <QString>
#include <QTemporaryDir>

namespace lexivo
{

// A memory file system of a given size mounted on a temporary folder, so that
// writes into it really end in "No space left on device". Mounting needs root
// (the CI runs tests as root); elsewhere isMounted() is false and whyNot() says
// why, for QSKIP.
class SmallDisk
{
public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    const QString &whyNot() const { return m_whyNot; }
    QString path() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

    // Fills the disk with a file until no more than `bytes` stay free.
    bool fillLeaving(qint64 bytes);
    // The bytes still free.
    qint64 freeBytes() const;
    // Mounts the disk again read-only: nothing in it can be changed or removed.
    bool makeReadOnly();

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
    QString m_whyNot;
};

// Skips the test when the disk could not be mounted.
#define LEXIVO_REQUIRE_SMALL_DISK(disk)                                                            \
    do {                                                                                           \
        if (!(disk).isMounted())                                                                   \
            QSKIP(qPrintable((disk).whyNot()));                                                    \
    } while (false)

} // namespace lexivo
