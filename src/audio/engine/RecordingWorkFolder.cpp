/*
 * Makes, fills and removes the folder of one recording. Create() goes in a fixed order: a unique
 * folder, its lock, the word, then the empty WAV file. Once the lock is held the object owns the
 * folder, so an early return deletes it through the destructor, which spares it only when m_kept
 * is set.
 */
#include "RecordingWorkFolder.h"

#include "FileErrorText.h"
#include "SharedHelpers.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace lexivo
{

namespace
{

const QString WorkFileError = QStringLiteral("Не могу открыть рабочий файл!");

QString Reason(int code)
{
    return FileErrorText::Reason(std::error_code(code, std::generic_category()));
}

} // namespace

const QString RecordingWorkFolder::TakeName = QStringLiteral("temp.wav");
const QString RecordingWorkFolder::WordName = QStringLiteral("word.txt");
const QString RecordingWorkFolder::KeptName = QStringLiteral("kept.txt");

std::unique_ptr<RecordingWorkFolder> RecordingWorkFolder::Create(const QString &folderTemplate,
                                                                 const QString &word,
                                                                 const WavFormat &format,
                                                                 QString *error)
{
    // mkdtemp replaces the closing XXXXXX in this buffer with characters that make the name
    // unique, so it needs a writable copy in the file system's encoding; the real path is read
    // back from it afterwards.
    QByteArray name = QFile::encodeName(folderTemplate);
    if (!::mkdtemp(name.data())) {
        *error = FileErrorText::WithReason(WorkFileError, folderTemplate, Reason(errno));
        return nullptr;
    }
    const QString path = QFile::decodeName(name);
    int code = 0;
    std::optional<FolderLock> lock = FolderLock::Take(path, &code);
    // Until it is locked the folder is empty, and an empty folder may be taken
    // away by another copy clearing leftovers.
    if (lock && !lock->exists())
        code = ENOENT;
    if (!lock || code != 0) {
        *error = FileErrorText::WithReason(WorkFileError, path, Reason(code));
        // No object owns the folder yet, so it is removed by hand; rmdir takes away only an empty
        // one.
        QDir().rmdir(path);
        return nullptr;
    }
    // The constructor is private, which rules out make_unique. From here on, returning null also
    // removes the folder with whatever was written into it.
    std::unique_ptr<RecordingWorkFolder> folder(new RecordingWorkFolder(std::move(*lock)));
    if (!word.isEmpty() && !folder->m_lock.write(WordName, word.toUtf8())) {
        *error =
            FileErrorText::WithReason(WorkFileError, folder->filePath(WordName), Reason(errno));
        return nullptr;
    }
    QString reason;
    if (CreateWavFile(folder->filePath(TakeName), format.bits, format.channels, format.rate,
                      &reason) == -1) {
        *error = FileErrorText::WithReason(WorkFileError, folder->filePath(TakeName), reason);
        return nullptr;
    }
    return folder;
}

RecordingWorkFolder::~RecordingWorkFolder()
{
    // The lock is a member and is destroyed after this body, so it is still held while the files
    // go.
    if (!m_kept)
        m_lock.removeAll();
}

QString RecordingWorkFolder::filePath(const QString &name) const
{
    return JoinPath(path(), name);
}

void RecordingWorkFolder::keepOnPurpose(const QString &reason)
{
    // Without the note the folder is offered at the next start, where the
    // default answer keeps the take already stored.
    m_lock.write(KeptName, reason.toUtf8());
    // Set whether or not the note could be written: a failed write must not cost the user the
    // folder.
    m_kept = true;
}

} // namespace lexivo
