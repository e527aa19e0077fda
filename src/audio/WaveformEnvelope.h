#pragma once

#include "TakeAudio.h"

#include <vector>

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

    static WaveformEnvelope reduce(const TakeAudio &take, int columns);
};
