#pragma once

#include <QString>

namespace lexivo
{

// Loudness by EBU R128 of one take, as libebur128 measures it.
struct LoudnessMeasure {
    QString error;                  // why the file cannot be read; empty when it was read
    double integratedLufs = -144.0; // -144 when no block passes the gates (silence)
    double truePeakDbtp = -144.0;   // -144 for digital silence
    bool shorterThanBlock = false;  // measured repeated to fill one gating block

    bool readable() const { return error.isEmpty(); }
    bool hasLoudness() const;
};

// The length of one gating block: a take shorter than this has no integrated
// loudness of its own.
constexpr double GatingBlockSeconds = 0.4;
// The step that levels loudness never lets a take's true peak pass this.
constexpr double LoudnessPeakLimitDbtp = -1.0;

// Integrated loudness and true peak of a WAV file. A mono take is measured as
// dual mono, the way it is heard from both speakers: it reads as loud as a
// stereo take with the same signal in both channels. A take shorter than one
// gating block is measured as if it were repeated until it fills one block,
// which gives the mean loudness of its sound.
LoudnessMeasure MeasureLoudness(const QString &path);

// The gain that brings a measured take to the target loudness.
struct LoudnessGain {
    double gainDb = 0;
    bool heldAtPeakLimit = false; // the target would put the true peak above the limit
};

// A take without loudness (silence) gets no gain. The gain keeps the true peak
// a hundredth of a decibel under the limit, so that requantising the result
// cannot lift it past the limit.
LoudnessGain GainToTarget(const LoudnessMeasure &measure, double targetLufs);

} // namespace lexivo
