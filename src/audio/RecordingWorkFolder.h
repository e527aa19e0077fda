#pragma once

#include "WavFile.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A fresh hidden work folder made from `folderTemplate` (its name ending in
// XXXXXX), holding temp.wav: the file a recording is opened on, in `format`.
// Null when either cannot be made; `error` then holds "Не могу открыть рабочий
// файл!" with the path and the system's reason.
std::unique_ptr<QTemporaryDir> RecordingWorkFolder(const QString &folderTemplate,
                                                   const WavFormat &format, QString &error);
