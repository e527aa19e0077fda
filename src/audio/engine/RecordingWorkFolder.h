#pragma once

#include "FolderLock.h"
#include "WavFile.h"

#include <QString>

#include <memory>

namespace lexivo
{

// The hidden folder one recording works in: made from a template (its name
// ending in XXXXXX), locked before anything is written into it and until it is
// gone, so that a second copy of the program never takes a live recording for
// a crash's leftover. It holds word.txt (the word), temp.wav (the file the
// recording is opened on) and the SoX steps' files, and goes with this object
// unless kept on purpose.
class RecordingWorkFolder
{
public:
    static const QString TakeName;
    static const QString WordName;
    // Marks a folder the program left for the user on purpose; never offered as a leftover.
    static const QString KeptName;

    // Null when the folder or its files cannot be made; `error` then holds "Не
    // могу открыть рабочий файл!" with the path and the system's reason. An
    // empty word writes no word.txt.
    static std::unique_ptr<RecordingWorkFolder> Create(const QString &folderTemplate,
                                                       const QString &word, const WavFormat &format,
                                                       QString *error);
    ~RecordingWorkFolder();
    RecordingWorkFolder(const RecordingWorkFolder &) = delete;
    RecordingWorkFolder &operator=(const RecordingWorkFolder &) = delete;

    const QString &path() const { return m_lock.path(); }
    QString filePath(const QString &name) const;
    // Leaves the folder for the user, with `reason` noted in it.
    void keepOnPurpose(const QString &reason);
    // Leaves the folder as a crash would, for the next start to offer its take.
    void leaveForRecovery() { m_kept = true; }

private:
    explicit RecordingWorkFolder(FolderLock lock) : m_lock(std::move(lock)) {}

    FolderLock m_lock;
    bool m_kept = false;
};

} // namespace lexivo
