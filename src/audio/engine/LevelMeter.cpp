/*
 * Turns blocks of raw samples into the figures an input meter shows. Adding a block measures it in
 * one pass and folds the result into running sums; a reading turns those sums into decibels, sets
 * them against what was shown last to get the slow fall and the peak hold, and then starts new
 * sums. The clip light and the count of clipped samples outlive a reading.
 */
#include "LevelMeter.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace lexivo
{

namespace
{

// 10^(-0.1/20) is about 0.9886, so a 16-bit sample counts as clipped from a magnitude of 32393 up.
const float ClipLevel = float(std::pow(10.0, LevelMeter::ClipDb / 20));

struct BlockLevel {
    float peak = 0;
    double squares = 0;
    qint64 samples = 0;
    qint64 clipped = 0;
};

// One pass over the samples, each turned into -1..1 by Convert.
template <typename Convert>
BlockLevel Measure(const char *data, qsizetype count, int width, Convert convert)
{
    BlockLevel level;
    double squares = 0;
    float peak = 0;
    qint64 clipped = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const float value = std::abs(convert(data + i * width));
        peak = std::max(peak, value);
        squares += double(value) * value;
        clipped += value >= ClipLevel ? 1 : 0;
    }
    level.peak = peak;
    level.squares = squares;
    level.samples = count;
    level.clipped = clipped;
    return level;
}

BlockLevel MeasureBlock(const QByteArray &data, LevelMeter::SampleType type)
{
    const char *bytes = data.constData();
    switch (type) {
    case LevelMeter::SampleType::UInt8:
        // Unsigned bytes centre on 128: 0 gives -1, and 255 gives 127/128, about 0.992, which
        // still reaches ClipLevel.
        return Measure(bytes, data.size(), 1,
                       [](const char *p) { return float(int(quint8(*p)) - 128) / 128.0f; });
    case LevelMeter::SampleType::Int16:
        return Measure(bytes, data.size() / 2, 2, [](const char *p) {
            return float(qFromLittleEndian<qint16>(p)) / 32768.0f;
        });
    case LevelMeter::SampleType::Int32:
        return Measure(bytes, data.size() / 4, 4, [](const char *p) {
            return float(double(qFromLittleEndian<qint32>(p)) / 2147483648.0);
        });
    case LevelMeter::SampleType::Float:
        return Measure(bytes, data.size() / 4, 4, [](const char *p) {
            return std::clamp(qFromLittleEndian<float>(p), -1.0f, 1.0f);
        });
    }
    return {};
}

double Decibels(double level)
{
    return level > 0 ? std::max(LevelMeter::FloorDb, 20 * std::log10(level)) : LevelMeter::FloorDb;
}

} // namespace

void LevelMeter::addBlock(const QByteArray &data, SampleType type)
{
    const BlockLevel level = MeasureBlock(data, type);
    m_peak = std::max(m_peak, level.peak);
    m_squares += level.squares;
    m_samples += level.samples;
    m_clippedSamples += level.clipped;
    m_clipLit = m_clipLit || level.clipped > 0;
}

LevelReading LevelMeter::read(qint64 nowMs)
{
    const double peak = Decibels(m_peak);
    const double rms = Decibels(m_samples > 0 ? std::sqrt(m_squares / double(m_samples)) : 0);
    // At the first reading the fall is huge, so the measured level replaces the initial one.
    // Later, 50 ms between readings lets a shown value drop by 1.5 dB at most.
    const double fall =
        m_lastReadMs < 0 ? 1e9 : FallDbPerSecond * double(nowMs - m_lastReadMs) / 1000;
    m_shown.peakDb = std::max(peak, m_shown.peakDb - fall);
    m_shown.rmsDb = std::max(rms, m_shown.rmsDb - fall);
    // A peak that equals or beats the held one restarts the hold; otherwise the held one stays
    // until more than HoldMs has passed.
    if (peak >= m_shown.holdDb || nowMs - m_holdSinceMs > HoldMs || m_lastReadMs < 0) {
        m_shown.holdDb = peak;
        m_holdSinceMs = nowMs;
    }
    m_shown.clipLit = m_clipLit;
    m_lastReadMs = nowMs;
    m_peak = 0;
    m_squares = 0;
    m_samples = 0;
    return m_shown;
}

} // namespace lexivo
