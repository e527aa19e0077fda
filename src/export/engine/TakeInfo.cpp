/*
 * Opens a sound file just long enough to copy its frame count, rate and channel count from what
 * libsndfile reports.
 */
#include "TakeInfo.h"

#include "SoundFileHandle.h"

#include <sndfile.h>

namespace lexivo
{

std::optional<TakeInfo> TakeInfo::Read(const QString &path, QString *error)
{
    // Zeroed because libsndfile expects the format field to be 0 when it opens a file for reading.
    SF_INFO format{};
    if (!OpenSoundFile(path, SFM_READ, format)) {
        if (error)
            *error = QStringLiteral("файл не читается как звук: ") +
                     QString::fromLocal8Bit(sf_strerror(nullptr));
        return std::nullopt;
    }
    if (format.samplerate <= 0 || format.channels <= 0) {
        if (error)
            *error = QStringLiteral("в заголовке файла нет частоты или числа каналов");
        return std::nullopt;
    }
    return TakeInfo{format.frames, format.samplerate, format.channels};
}

} // namespace lexivo
