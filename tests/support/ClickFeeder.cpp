#include "ClickFeeder.h"

#include <QMediaDevices>

#include <vector>

ClickFeeder::ClickFeeder(const QAudioFormat &format)
    : m_sink(QMediaDevices::defaultAudioOutput(), format)
{
    m_sink.setBufferSize(format.bytesForDuration(20000));
    m_out = m_sink.start();
    connect(&m_timer, &QTimer::timeout, this, [this] { feed(); });
    m_timer.start(2);
}

ClickFeeder::~ClickFeeder()
{
    m_sink.stop();
}

double ClickFeeder::bufferMs() const
{
    return m_sink.format().durationForBytes(m_sink.bufferSize()) / 1000.0;
}

void ClickFeeder::feed()
{
    if (!m_out)
        return;
    std::vector<float> samples(size_t(m_sink.bytesFree() / qint64(sizeof(float))), 0.0f);
    for (float &sample : samples) {
        if (m_armed && m_played < 480) {
            sample = 0.8f;
            ++m_played;
        }
    }
    m_out->write(reinterpret_cast<const char *>(samples.data()),
                 qint64(samples.size() * sizeof(float)));
}
