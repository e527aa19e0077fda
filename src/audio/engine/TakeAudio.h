#pragma once

#include <QString>

#include <vector>

namespace lexivo
{

// A take as read for drawing: every frame as floats in -1..1, interleaved.
struct TakeAudio {
    int rate = 0;
    int bits = 0; // bits per sample of the stored PCM data; 0 when not PCM
    int channels = 0;
    std::vector<float> samples;

    qint64 frames() const
    {
        return channels > 0 ? static_cast<qint64>(samples.size()) / channels : 0;
    }
    double seconds() const { return rate > 0 ? double(frames()) / rate : 0.0; }
};

// The chart title of a take: "<rate> Гц, <bits>-разрядный, моно|стерео".
QString TakeTitle(int rate, int bits, int channels);

} // namespace lexivo
