#pragma once

#include "Loudness.h"
#include "TakeCheck.h"

namespace lexivo
{

// Every figure of one take that `lexivo check` prints and the review window
// shows: computed here only, so that the two always agree.
struct TakeFigures {
    TakeCheckResult check;
    LoudnessMeasure loudness; // measured only when asked for
};

TakeFigures FiguresOf(const QString &path, bool withLoudness);

// The figures as text, with the decimals both places show.
namespace FigureText
{
QString Seconds(double seconds);   // "0.700"
QString Decibels(double decibels); // "-6.0": dBFS, LUFS and dBTP alike
} // namespace FigureText

} // namespace lexivo
