/*
 * Makes a temporary folder and its first temp.wav, and hands both to the caller as one owned
 * object.
 */
#include "RecordingWorkFolder.h"

#include "FileErrorText.h"

namespace
{

const QString WorkFileError = QStringLiteral("Не могу открыть рабочий файл!");

} // namespace

std::unique_ptr<QTemporaryDir> RecordingWorkFolder(const QString &folderTemplate,
                                                   const WavFormat &format, QString &error)
{
    auto folder = std::make_unique<QTemporaryDir>(folderTemplate);
    if (!folder->isValid()) {
        error = FileErrorText::WithReason(WorkFileError, folderTemplate, folder->errorString());
        return nullptr;
    }
    const QString file = folder->filePath(QStringLiteral("temp.wav"));
    QString reason;
    // If this fails, the early return destroys `folder`, and QTemporaryDir deletes the directory
    // with it. In the same way the caller must keep the returned pointer for as long as it needs
    // temp.wav.
    if (CreateWavFile(file, format.bits, format.channels, format.rate, &reason) == -1) {
        error = FileErrorText::WithReason(WorkFileError, file, reason);
        return nullptr;
    }
    return folder;
}
