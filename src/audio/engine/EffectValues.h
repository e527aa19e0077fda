#pragma once

#include <QString>

namespace lexivo
{

// The position of one effect track bar with its limits.
struct TrackBarPosition {
    int position = 0;
    int minimum = -10;
    int maximum = 10;
};

// Pitch in percent of the normal pitch (50 to 200 with the usual limits).
int PitchValue(const TrackBarPosition &bar);

// Tempo or speed factor (0.4 to 3 with the usual limits).
double RateValue(const TrackBarPosition &bar);

// A number as SoX reads it: the shortest general form with up to 15 significant
// digits and a point as the decimal separator whatever the user's locale.
QString SoxNumberText(double value);

} // namespace lexivo
