#pragma once

#include "WavFile.h"

#include <QString>

#include <optional>

namespace lexivo
{

// The format the noise profile was recorded in, kept in a small file beside
// the profile. Noise reduction needs a take with the profile's channels (SoX
// fails, or crashes, on a mismatch) and rate (the profile's frequency bands
// are those of its rate), so a take is checked before it is processed.
struct NoiseProfileFormat {
    // Known for every profile: older profiles without the side file tell their
    // channels themselves, one line per channel.
    int channels = 1;
    // Zero when unknown: a profile made before the format was kept.
    int bits = 0;
    int rate = 0;
    // The loudest sample of the noise the profile was made from (0..1); zero
    // when unknown. A take that never rises above it holds no sound.
    double noisePeak = 0;

    static NoiseProfileFormat Of(const WavFormat &format);
    // The profile's format; nothing when there is no profile in programDir.
    static std::optional<NoiseProfileFormat> Read(const QString &programDir);
    // Keeps the format of a profile just made; false when it cannot be written.
    bool write(const QString &programDir) const;

    // "моно, 16 бит, 44100 Гц", leaving out what is not known.
    QString text() const;
    // Empty when the take suits the profile, else why it does not, for the user.
    QString mismatchWith(const WavFormat &take) const;
};

// The side file that NoiseProfileFormat keeps.
QString NoiseProfileFormatPath(const QString &programDir);
// The channels and rate in a WAV file's header; nothing when it cannot be read.
std::optional<WavFormat> ReadWavFormat(const QString &path);

} // namespace lexivo
