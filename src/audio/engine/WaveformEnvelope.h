#pragma once

#include "TakeAudio.h"

#include <vector>

namespace lexivo
{

// The lowest and highest value of one line within one pixel column.
struct ColumnRange {
    float low = 0;
    float high = 0;
};

// A take reduced for drawing: per pixel column, the range of the upper line
// (the larger of the first two channels, or the signal of a mono take) and of
// the lower line (the smaller of the two; empty for mono). Every frame falls in
// exactly one column, so no peak is lost however long the take is.
struct WaveformEnvelope {
    std::vector<double> columnSeconds; // time of each column's first frame
    std::vector<ColumnRange> upper;
    std::vector<ColumnRange> lower;

    // The envelope of a whole take in memory.
    static WaveformEnvelope reduce(const TakeAudio &take, int columns);

    // The same envelope built from blocks of frames as they are read.
    class Builder;
};

// Builds the envelope of a take whose length is known before its sound, from
// blocks of frames in order: nothing but the columns is kept.
class WaveformEnvelope::Builder
{
public:
    Builder(qint64 frames, int channels, int rate, int columns);
    // The next frames of the take, interleaved.
    void add(const float *samples, qint64 frames);
    // The same for 16-bit samples, each worth sample / 32768: compared as
    // integers, converted once per column.
    void add(const qint16 *samples, qint64 frames);
    WaveformEnvelope finish() { return std::move(m_envelope); }

private:
    // Moves to the next column when the frame m_frame starts it; true then.
    bool enterColumn();

    WaveformEnvelope m_envelope;
    qint64 m_frames;
    qint64 m_count;
    int m_channels;
    int m_rate;
    qint64 m_frame = 0;
    qint64 m_column = -1;
    qint64 m_columnEnd = 0;
};

} // namespace lexivo
