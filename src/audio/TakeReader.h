#pragma once

#include "TakeAudio.h"

// Reads WAV takes (and any other format the decoder knows) for the waveform
// view. Headers need not be canonical; broken, truncated or empty files give
// an error, never a crash.
class TakeReader
{
public:
    // Reads the whole take; on failure returns an empty take and sets error.
    static TakeAudio read(const QString &path, TakeReadError &error);
};
