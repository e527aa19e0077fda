#pragma once

#include "SoundFileHandle.h"

#include <QAudioFormat>
#include <QIODevice>

namespace lexivo
{

// A sound file as the samples an audio sink plays, decoded block by block as
// the sink asks: 16-bit integers when the file holds no more, floats
// otherwise. Playback starts at once however long the take, and the take is
// never held in memory.
class SoundFileStream : public QIODevice
{
    Q_OBJECT
public:
    explicit SoundFileStream(const QString &path, QObject *parent = nullptr);
    ~SoundFileStream() override;

    // Opens the file for reading; false when it is no sound file.
    bool open(OpenMode mode) override;
    void close() override;
    QAudioFormat format() const { return m_format; }

    bool isSequential() const override { return false; }
    // Never at its end, even past the last sample: Qt 6.4's PulseAudio sink
    // answers an underflow at the end of its device with a drain whose reply
    // calls the sink back from PulseAudio's thread even after the sink is
    // destroyed, as a player does the moment its sound has ended. A read of
    // nothing tells the sink the sound is over all the same.
    bool atEnd() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 position) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QString m_path;
    SoundFileHandle m_file;
    QAudioFormat m_format;
    qint64 m_frames = 0;
    qint64 m_frameBytes = 0;
};

} // namespace lexivo
