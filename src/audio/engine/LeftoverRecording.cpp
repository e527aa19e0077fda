/*
 * Finds recordings whose work folder no running program has locked, and lets the caller store,
 * delete or set aside each one. findIn() locks each candidate and moves the lock into the object,
 * whose constructor reads the word, mends the WAV header and measures the length. Copies of an
 * object share that one lock, which is released when the last copy goes.
 */
#include "LeftoverRecording.h"

#include "FileReplacement.h"
#include "LogCategories.h"
#include "RecordingWorkFolder.h"
#include "SharedHelpers.h"
#include "SoundFileHandle.h"
#include "TakeNames.h"
#include "TakeRecorder.h"
#include "WavStreamWriter.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexivo
{

namespace
{

const qint64 WordBytesMax = 4096;

// The noise recorder's work folders live in the program's folder, which is
// often the takes folder too; they hold no word.
const QString NoisePrefix = QStringLiteral(".lexivo-noise-");

double SecondsOf(const FolderLock &folder)
{
    const int descriptor = folder.open(RecordingWorkFolder::TakeName, O_RDONLY | O_NONBLOCK);
    if (descriptor < 0)
        return 0;
    SF_INFO info{};
    // SF_TRUE hands the descriptor to libsndfile, which closes it along with the sound file.
    if (!SoundFileHandle(sf_open_fd(descriptor, SFM_READ, &info, SF_TRUE)))
        return 0;
    // For example, 88200 frames at 44100 Hz give 2 seconds.
    return info.samplerate > 0 ? double(info.frames) / info.samplerate : 0;
}

// A real folder of this user, not a link to one.
bool IsOwnFolder(const QString &path)
{
    struct stat status {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid();
}

} // namespace

QList<LeftoverRecording> LeftoverRecording::findIn(const QString &takesFolder)
{
    QList<LeftoverRecording> found;
    const QDir folder(takesFolder);
    const QStringList dirs =
        folder.entryList({QStringLiteral(".lexivo-*")},
                         QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : dirs) {
        const QString workDir = folder.filePath(name);
        if (name.startsWith(NoisePrefix) || !IsOwnFolder(workDir))
            continue;
        // Only a running program holds the lock: its recording is no leftover.
        std::optional<FolderLock> lock = FolderLock::Take(workDir);
        // A folder skipped here is unlocked again when `lock` goes out of scope at the end of this
        // pass.
        if (!lock || lock->has(RecordingWorkFolder::KeptName))
            continue;
        // With neither a word nor a take there is nothing to offer, so the folder is cleared away
        // while its lock is held.
        if (!lock->has(RecordingWorkFolder::WordName) && !lock->has(RecordingWorkFolder::TakeName))
            lock->removeAll();
        else {
            LogInfo(LogRecovery(),
                    QStringLiteral("found a recording left by a killed run: %1").arg(workDir));
            found.append(LeftoverRecording(std::move(*lock)));
        }
    }
    return found;
}

// m_word is read through m_lock, so m_lock must stay declared first. If the word cannot name a
// file, the folder's name without its leading dot is used: `.lexivo-ab12cd` gives `lexivo-ab12cd`.
LeftoverRecording::LeftoverRecording(FolderLock lock)
    : m_lock(std::make_shared<FolderLock>(std::move(lock))),
      m_word(QString::fromUtf8(m_lock->read(RecordingWorkFolder::WordName, WordBytesMax)))
{
    // A work folder from before words were noted is named after itself.
    if (!TakeNames::CanNameFile(m_word))
        m_word = QFileInfo(m_lock->path()).fileName().mid(1);
    // The header is mended before the length is read, since the frame count comes from opening the
    // file. A link or a missing take skips both steps and leaves 0 seconds.
    if (m_lock->hasRegularFile(RecordingWorkFolder::TakeName)) {
        WavStreamWriter::repair(takePath());
        m_seconds = SecondsOf(*m_lock);
    }
}

QString LeftoverRecording::takePath() const
{
    return JoinPath(m_lock->path(), RecordingWorkFolder::TakeName);
}

bool LeftoverRecording::keep(QString *error) const
{
    // The target lies in the folder that contains the work folder, which is the takes folder given
    // to findIn().
    const QString target =
        JoinPath(QFileInfo(m_lock->path()).path(), TakeNames::FileNameFor(m_word));
    if (!ReplaceFile(takePath(), target, error))
        return false;
    // Runs only after the take has reached its new name, because it deletes whatever files remain
    // in the work folder.
    discard();
    return true;
}

void LeftoverRecording::discard() const
{
    m_lock->removeAll();
}

void LeftoverRecording::keepAside() const
{
    // The marker file is what findIn() looks for when it passes over a folder; the recording
    // itself is not touched.
    m_lock->write(RecordingWorkFolder::KeptName, QByteArray("set aside at start\n"));
}

} // namespace lexivo
