#pragma once

#include <QByteArray>
#include <QString>

namespace lexivo
{

// The sample format that a recording is made in: the one its WAV header carries.
struct WavFormat {
    int bits = 16;
    int channels = 1;
    int rate = 44100;

    int bytesPerFrame() const { return channels * (bits / 8); }
    bool operator==(const WavFormat &other) const
    {
        return bits == other.bits && channels == other.channels && rate == other.rate;
    }
    bool operator!=(const WavFormat &other) const { return !(*this == other); }
};

// The canonical 44-byte RIFF/WAVE header of uncompressed PCM for dataSize bytes
// of sample data.
QByteArray CanonicalWavHeader(const WavFormat &format, quint32 dataSize);

// Writes a WAV file of two silent frames in the given format: the file that a
// recording is opened on. Returns 0 when written, -1 when the file cannot be
// created, opened or written (a full disk); `error` then gets the system's reason.
int CreateWavFile(const QString &path, int bits, int channels, int rate, QString *error = nullptr);

} // namespace lexivo
