#pragma once

#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QObject>

namespace lexivo
{

// Keeps a stream into the default sink running, silent until armed, then
// sounding one short click (10 ms at 48 kHz): the click starts the moment it
// is armed, without the delay of opening a stream.
class ClickFeeder : public QObject
{
public:
    // The format must hold 32-bit float samples.
    explicit ClickFeeder(const QAudioFormat &format);
    ~ClickFeeder() override;

    void arm() { m_samples.arm(); }
    // How long after arm() the click can still be on its way: the sink reads
    // it at its next read, behind what its buffer holds.
    double delayMs() const;

private:
    // Silence, then the click once armed, for as long as the sink asks. It
    // never reports its end: Qt 6.4's PulseAudio sink answers an underflow at
    // the end of its device with a drain whose reply calls the sink back even
    // after it is destroyed, from PulseAudio's thread. A sink fed by write()
    // is always at that end, so the feeder lets the sink pull instead.
    class Samples : public QIODevice
    {
    public:
        void arm() { m_armed = true; }
        bool isSequential() const override { return true; }
        bool atEnd() const override { return false; }
        // The sink waits to play until it holds as much as its device says it
        // has: one sample lets its first read start the stream, where its
        // default would wait for more than the sink reads while its buffer is
        // this short.
        qint64 bytesAvailable() const override { return qint64(sizeof(float)); }

    protected:
        qint64 readData(char *data, qint64 maxSize) override;
        qint64 writeData(const char *, qint64) override { return -1; }

    private:
        bool m_armed = false;
        qint64 m_played = 0;
    };

    Samples m_samples;
    QAudioSink m_sink;
};

} // namespace lexivo
