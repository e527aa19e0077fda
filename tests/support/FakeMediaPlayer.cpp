/*
 * Acts as a player by logging each call and moving m_mode, without touching audio. Open takes the
 * format from the header of the file at m_fileName, and Save writes the prepared signal over that
 * same file in that format, so Open has to come before Save. A preset error string makes Open,
 * StartRecording or Save throw after the call is logged, with m_mode left as it was.
 */
#include "FakeMediaPlayer.h"

#include "SignalFiles.h"

#include <QFile>
#include <QtEndian>

#include <stdexcept>

void FakeMediaPlayer::Open()
{
    calls << QStringLiteral("Open ") + m_fileName;
    if (!openError.isEmpty())
        throw std::runtime_error(openError.toStdString());
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open " + m_fileName.toStdString());
    const QByteArray header = file.read(44);
    if (header.size() < 44)
        throw std::runtime_error("not a WAV file");
    // These fixed little-endian offsets hold when the fmt chunk directly follows the 12-byte RIFF
    // header.
    openedFormat.channels = qFromLittleEndian<qint16>(header.constData() + 22);
    openedFormat.rate = qFromLittleEndian<qint32>(header.constData() + 24);
    openedFormat.bits = qFromLittleEndian<qint16>(header.constData() + 34);
    m_mode = Mode::Open;
}

void FakeMediaPlayer::Close()
{
    calls << QStringLiteral("Close");
    m_mode = Mode::NotReady;
}

void FakeMediaPlayer::StartRecording()
{
    calls << QStringLiteral("StartRecording");
    if (!recordError.isEmpty())
        throw std::runtime_error(recordError.toStdString());
    m_mode = Mode::Recording;
}

void FakeMediaPlayer::Stop()
{
    calls << QStringLiteral("Stop");
    m_mode = Mode::Stopped;
}

void FakeMediaPlayer::Save()
{
    calls << QStringLiteral("Save");
    if (!saveError.isEmpty())
        throw std::runtime_error(saveError.toStdString());
    std::vector<float> interleaved;
    interleaved.reserve(signal.size() * size_t(openedFormat.channels));
    // Repeats each value once per channel: 0.1, 0.2 in stereo becomes 0.1, 0.1, 0.2, 0.2.
    for (const float value : signal)
        interleaved.insert(interleaved.end(), size_t(openedFormat.channels), value);
    if (!SignalFiles::WriteWav(m_fileName, openedFormat, interleaved))
        throw std::runtime_error("cannot save " + m_fileName.toStdString());
}

void FakeMediaPlayer::Play()
{
    calls << QStringLiteral("Play ") + m_fileName;
    m_mode = Mode::Playing;
}
