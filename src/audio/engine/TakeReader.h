#pragma once

#include "TakeAudio.h"
#include "WaveformEnvelope.h"

namespace lexivo
{

// A take as drawn: its format and length and its envelope.
struct TakeOutline {
    int rate = 0;
    int bits = 0;
    int channels = 0;
    qint64 frames = 0;
    WaveformEnvelope envelope;

    double seconds() const { return rate > 0 ? double(frames) / rate : 0.0; }
};

// Reads WAV takes (and any other format the decoder knows) for the waveform
// view. Headers need not be canonical; broken, truncated or empty files give
// an error, never a crash.
class TakeReader
{
public:
    // Reads the whole take; on failure returns an empty take and sets `error` to
    // the message for the user.
    static TakeAudio read(const QString &path, QString *error);
    // Reads the take in blocks, reducing each to the envelope's columns as it
    // comes: the same envelope as WaveformEnvelope::reduce of the whole take,
    // without ever holding the take.
    static TakeOutline readOutline(const QString &path, int columns, QString *error);
};

} // namespace lexivo
