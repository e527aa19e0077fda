/*
 * Lays out the 44 header bytes of a PCM WAV file and writes starter files with them. The fields
 * are appended in file order through two little-endian helpers, so the bytes do not depend on the
 * machine's own byte order.
 */
#include "WavFile.h"

#include <QFile>
#include <QtEndian>

namespace lexivo
{

namespace
{

void AppendLe32(QByteArray &bytes, quint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 4);
}

void AppendLe16(QByteArray &bytes, quint16 value)
{
    char buffer[2];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 2);
}

} // namespace

QByteArray CanonicalWavHeader(const WavFormat &format, quint32 dataSize)
{
    QByteArray header;
    header.reserve(44);
    header.append("RIFF", 4);
    // Counts what follows this field: the 44 header bytes less the first 8, plus the data.
    AppendLe32(header, 36 + dataSize);
    header.append("WAVEfmt ", 8);
    AppendLe32(header, 16);
    AppendLe16(header, 1);
    AppendLe16(header, static_cast<quint16>(format.channels));
    AppendLe32(header, static_cast<quint32>(format.rate));
    // Bytes per second: 44100 Hz, 16 bits and 2 channels give 176400.
    AppendLe32(header, static_cast<quint32>((format.rate * format.bits / 8) * format.channels));
    AppendLe16(header, static_cast<quint16>(format.channels * format.bits / 8));
    AppendLe16(header, static_cast<quint16>(format.bits));
    header.append("data", 4);
    AppendLe32(header, dataSize);
    return header;
}

int CreateWavFile(const QString &path, int bits, int channels, int rate, QString *error)
{
    const WavFormat format{bits, channels, rate};
    const int dataSize = (2 * bits / 8) * channels;
    QByteArray bytes = CanonicalWavHeader(format, static_cast<quint32>(dataSize));
    // 8-bit WAV samples are unsigned, so their silence is the midpoint 0x80; wider ones are signed
    // and rest at 0.
    bytes.append(dataSize, bits == 8 ? char(0x80) : char(0));

    QFile file(path);
    // write() may only fill QFile's buffer, so a full disk can first show in flush().
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
        file.write(bytes) == bytes.size() && file.flush())
        return 0;
    if (error)
        *error = file.errorString();
    return -1;
}

} // namespace lexivo
