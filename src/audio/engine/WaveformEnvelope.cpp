/*
 * Reduces sound to the lowest and highest value per pixel column, either from a whole take or
 * block by block. Both ways cut the columns with the same integer formula, so their borders agree.
 * The Builder carries its frame, its column and that column's end from one add() to the next, so a
 * column may begin in one block and finish in another; blocks must therefore come in order and
 * without gaps.
 */
#include "WaveformEnvelope.h"

#include <algorithm>

namespace lexivo
{

namespace
{

float Clamped(float value)
{
    return std::clamp(value, -1.0f, 1.0f);
}

void Widen(ColumnRange &range, float value, bool first)
{
    // The first value replaces the default 0..0 range; otherwise a column lying wholly above or
    // below zero would be stretched to reach it.
    if (first) {
        range = {value, value};
        return;
    }
    range.low = std::min(range.low, value);
    range.high = std::max(range.high, value);
}

} // namespace

WaveformEnvelope WaveformEnvelope::reduce(const TakeAudio &take, int columns)
{
    WaveformEnvelope envelope;
    const qint64 frames = take.frames();
    if (frames == 0 || columns <= 0 || take.rate <= 0)
        return envelope;
    // Never more columns than frames, so each column gets at least one frame.
    const qint64 count = std::min<qint64>(columns, frames);
    const bool twoLines = take.channels > 1;
    envelope.columnSeconds.resize(static_cast<size_t>(count));
    envelope.upper.resize(static_cast<size_t>(count));
    if (twoLines)
        envelope.lower.resize(static_cast<size_t>(count));

    const float *data = take.samples.data();
    const int step = take.channels;
    for (qint64 column = 0; column < count; ++column) {
        // Multiplying before dividing spreads the remainder: 10 frames in 4 columns start at 0, 2,
        // 5 and 7, and each end is the next start.
        const qint64 begin = column * frames / count;
        const qint64 end = (column + 1) * frames / count;
        const auto index = static_cast<size_t>(column);
        envelope.columnSeconds[index] = double(begin) / take.rate;
        for (qint64 frame = begin; frame < end; ++frame) {
            const float *sample = data + frame * step;
            const float first = Clamped(sample[0]);
            const bool isFirst = frame == begin;
            if (!twoLines) {
                Widen(envelope.upper[index], first, isFirst);
                continue;
            }
            // With more than two channels, those after the second are stepped over.
            const float second = Clamped(sample[1]);
            Widen(envelope.upper[index], std::max(first, second), isFirst);
            Widen(envelope.lower[index], std::min(first, second), isFirst);
        }
    }
    return envelope;
}

// Unusable arguments give a count of 0, and both add() methods then take no frames. The columns
// are sized up front, so those that no frame reaches stay at zero.
WaveformEnvelope::Builder::Builder(qint64 frames, int channels, int rate, int columns)
    : m_frames(frames), m_count(frames > 0 && columns > 0 && rate > 0 && channels > 0
                                    ? std::min<qint64>(columns, frames)
                                    : 0),
      m_channels(channels), m_rate(rate)
{
    m_envelope.columnSeconds.resize(static_cast<size_t>(m_count));
    m_envelope.upper.resize(static_cast<size_t>(m_count));
    if (channels > 1)
        m_envelope.lower.resize(static_cast<size_t>(m_count));
}

void WaveformEnvelope::Builder::add(const float *samples, qint64 frames)
{
    const bool twoLines = m_channels > 1;
    // Frames beyond the announced length are ignored. With no columns the end is 0, which keeps
    // enterColumn() from dividing by zero.
    const qint64 end = std::min(m_frame + frames, m_count > 0 ? m_frames : 0);
    for (; m_frame < end; ++m_frame, samples += m_channels) {
        const bool isFirst = enterColumn();
        const auto index = static_cast<size_t>(m_column);
        const float first = Clamped(samples[0]);
        if (!twoLines) {
            Widen(m_envelope.upper[index], first, isFirst);
            continue;
        }
        const float second = Clamped(samples[1]);
        Widen(m_envelope.upper[index], std::max(first, second), isFirst);
        Widen(m_envelope.lower[index], std::min(first, second), isFirst);
    }
}

bool WaveformEnvelope::Builder::enterColumn()
{
    // Both values start at 0, so the very first frame opens column 0. One step forward is enough,
    // since no column is empty.
    if (m_frame != m_columnEnd)
        return false;
    ++m_column;
    m_columnEnd = (m_column + 1) * m_frames / m_count;
    m_envelope.columnSeconds[size_t(m_column)] = double(m_frame) / m_rate;
    return true;
}

void WaveformEnvelope::Builder::add(const qint16 *samples, qint64 frames)
{
    // Maps -32768 to -1 and 32767 to just under 1, so this path needs no clamping.
    constexpr float Scale = 1.0f / 32768;
    const qint64 end = std::min(m_frame + frames, m_count > 0 ? m_frames : 0);
    while (m_frame < end) {
        const bool isFirst = enterColumn();
        // Handles one run of frames within a single column. enterColumn() has put the column's end
        // past m_frame, so the run holds at least one frame and the minimum and maximum exist.
        const qint64 stop = std::min(end, m_columnEnd);
        const auto index = static_cast<size_t>(m_column);
        const qint64 count = stop - m_frame;
        if (m_channels == 1) {
            const auto [low, high] = std::minmax_element(samples, samples + count);
            Widen(m_envelope.upper[index], float(*low) * Scale, isFirst);
            // Never first: the low value just stored must stay in the range.
            Widen(m_envelope.upper[index], float(*high) * Scale, false);
        } else {
            // Each low starts at the type's maximum and each high at its minimum, so the first
            // frame replaces both. A frame of 1000 and -2000 counts 1000 for the upper line and
            // -2000 for the lower.
            int upperLow = 32767, upperHigh = -32768, lowerLow = 32767, lowerHigh = -32768;
            for (const qint16 *frame = samples; frame < samples + count * m_channels;
                 frame += m_channels) {
                const int larger = std::max(frame[0], frame[1]);
                const int smaller = std::min(frame[0], frame[1]);
                upperLow = std::min(upperLow, larger);
                upperHigh = std::max(upperHigh, larger);
                lowerLow = std::min(lowerLow, smaller);
                lowerHigh = std::max(lowerHigh, smaller);
            }
            Widen(m_envelope.upper[index], float(upperLow) * Scale, isFirst);
            Widen(m_envelope.upper[index], float(upperHigh) * Scale, false);
            Widen(m_envelope.lower[index], float(lowerLow) * Scale, isFirst);
            Widen(m_envelope.lower[index], float(lowerHigh) * Scale, false);
        }
        samples += count * m_channels;
        m_frame = stop;
    }
}

} // namespace lexivo
