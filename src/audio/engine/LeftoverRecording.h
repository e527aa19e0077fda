#pragma once

#include "FolderLock.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace lexivo
{

// A recording left in a hidden work folder of the takes folder by a program
// that died while recording or cleaning a take (see RecordingWorkFolder). The
// recording was written as it arrived, so it holds all but the last moments;
// the work folder names its word. A found leftover holds its folder's lock, so
// no other copy of the program offers it at the same time.
class LeftoverRecording
{
public:
    // The work folders of the takes folder that no running program holds and
    // the program did not keep on purpose. Only real folders of this user
    // count; empty ones, left by a death before anything was written, go.
    static QList<LeftoverRecording> findIn(const QString &takesFolder);

    QString workDir() const { return m_lock->path(); }
    QString word() const { return m_word; }
    QString takePath() const;
    // Seconds of sound, after the header was mended; 0 when none can be read.
    double seconds() const { return m_seconds; }
    // Stores the recording as the word's take, replacing an earlier one, and
    // removes the work folder. False with a reason when the take cannot be
    // stored; the folder then stays.
    bool keep(QString *error) const;
    void discard() const;
    // Leaves the recording in its folder, never to be offered again.
    void keepAside() const;

private:
    explicit LeftoverRecording(FolderLock lock);

    std::shared_ptr<FolderLock> m_lock;
    QString m_word;
    double m_seconds = 0;
};

} // namespace lexivo
