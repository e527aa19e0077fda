/*
 * Decodes a sound file through libsndfile as a reader asks for data. A successful open() fixes the
 * sample format and the frame size, with which size(), seek() and readData() convert between bytes
 * and frames.
 */
#include "SoundFileStream.h"

#include <QFileInfo>

#include <sndfile.h>

#include <algorithm>

namespace lexivo
{

SoundFileStream::SoundFileStream(const QString &path, QObject *parent)
    : QIODevice(parent), m_path(path)
{
}

SoundFileStream::~SoundFileStream() = default;

bool SoundFileStream::open(OpenMode mode)
{
    // Only plain ReadOnly passes: a mode with another flag added, such as Unbuffered, is refused
    // too.
    if (mode != ReadOnly)
        return false;
    SF_INFO info{};
    m_file = OpenSoundFile(m_path, SFM_READ, info);
    if (!m_file || info.channels <= 0 || info.samplerate <= 0) {
        m_file.reset();
        return false;
    }
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    const bool narrow =
        subtype == SF_FORMAT_PCM_16 || subtype == SF_FORMAT_PCM_U8 || subtype == SF_FORMAT_PCM_S8;
    m_format.setSampleRate(info.samplerate);
    m_format.setChannelCount(info.channels);
    m_format.setSampleFormat(narrow ? QAudioFormat::Int16 : QAudioFormat::Float);
    m_frameBytes = qint64(info.channels) * (narrow ? 2 : 4);
    // A damaged header may promise more than the file holds.
    const qint64 fileBytes = QFileInfo(m_path).size();
    m_frames = std::clamp<qint64>(info.frames, 0, fileBytes / info.channels);
    return QIODevice::open(mode);
}

void SoundFileStream::close()
{
    // The base class goes first, so its aboutToClose signal is emitted while the handle is still
    // open.
    QIODevice::close();
    m_file.reset();
}

qint64 SoundFileStream::size() const
{
    return m_frames * m_frameBytes;
}

bool SoundFileStream::seek(qint64 position)
{
    // The null test precedes the modulo because m_frameBytes is 0 before the first successful
    // open().
    if (!m_file || position < 0 || position % m_frameBytes != 0 ||
        sf_seek(m_file.get(), position / m_frameBytes, SEEK_SET) < 0)
        return false;
    return QIODevice::seek(position);
}

qint64 SoundFileStream::readData(char *data, qint64 maxSize)
{
    if (!m_file)
        return -1;
    const qint64 frames = std::min(maxSize, size() - pos()) / m_frameBytes;
    if (frames <= 0)
        return 0;
    const sf_count_t got =
        m_format.sampleFormat() == QAudioFormat::Int16
            ? sf_readf_short(m_file.get(), reinterpret_cast<short *>(data), frames)
            : sf_readf_float(m_file.get(), reinterpret_cast<float *>(data), frames);
    // With 4-byte frames, a read at byte 400 that gets 30 of 100 frames sets m_frames to 130;
    // size() becomes 520.
    if (got < frames) // the file ends before its header said: so does the stream
        m_frames = pos() / m_frameBytes + std::max<sf_count_t>(got, 0);
    return std::max<sf_count_t>(got, 0) * m_frameBytes;
}

} // namespace lexivo
