#include "ClickFeeder.h"

#include <QMediaDevices>

#include <cstring>

namespace lexivo
{

namespace
{

// Qt 6.4's PulseAudio sink reads its device every 20 ms.
constexpr double SinkReadPeriodMs = 20;

} // namespace

ClickFeeder::ClickFeeder(const QAudioFormat &format)
    : m_sink(QMediaDevices::defaultAudioOutput(), format)
{
    // Unbuffered, so that the sink reads no further ahead than its own buffer
    // and the click is not held back behind silence read before it was armed.
    m_samples.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // The sink reads a period at a time, and only once that much of its
    // buffer is free; the server grants less than asked.
    m_sink.setBufferSize(format.bytesForDuration(40000));
    m_sink.start(&m_samples);
}

ClickFeeder::~ClickFeeder()
{
    m_sink.stop();
}

double ClickFeeder::delayMs() const
{
    return SinkReadPeriodMs + m_sink.format().durationForBytes(m_sink.bufferSize()) / 1000.0;
}

qint64 ClickFeeder::Samples::readData(char *data, qint64 maxSize)
{
    const qint64 count = maxSize / qint64(sizeof(float));
    for (qint64 i = 0; i < count; ++i) {
        float sample = 0.0f;
        if (m_armed && m_played < 480) {
            sample = 0.8f;
            ++m_played;
        }
        std::memcpy(data + i * qint64(sizeof(float)), &sample, sizeof(float));
    }
    return count * qint64(sizeof(float));
}

} // namespace lexivo
