#pragma once

#include <QString>

namespace lexivo
{

// What the take check found in one WAV file, and its verdict.
struct TakeCheckResult {
    QString file; // file name as listed
    double durationS = 0;
    double peakDbfs = 0; // SilenceFloorDbfs for digital silence
    double rmsDbfs = 0;
    qint64 clippedSamples = 0; // samples in runs of >= 3 at full scale
    double leadingSilenceS = 0;
    double trailingSilenceS = 0;
    QString verdict; // "ok", "clipped", "quiet", "short", "empty", "unreadable"
    QString problem; // Russian text for the user; empty when ok

    bool ok() const { return verdict == QLatin1String("ok"); }
};

// Levels at or under this many dBFS are reported as this value: the level of
// digital silence, and of no samples at all.
constexpr double SilenceFloorDbfs = -144.0;
// Sound is what reaches the level at which the silence trim stops: 1% of full
// scale.
constexpr double SoundThreshold = 0.01;
// A take whose loudest sample stays under this level is too quiet.
constexpr double QuietPeakDbfs = -30.0;
// A take whose sound lasts less than this is suspiciously short.
constexpr double ShortestSoundS = 0.150;

// Measures of one file, read in blocks.
struct TakeMeasures {
    QString error; // why the file cannot be read; empty when it was read
    qint64 frames = 0;
    int rate = 0;
    double peak = 0; // largest magnitude, 0..1 (more for float files that overshoot)
    double rms = 0;
    qint64 clippedSamples = 0;
    qint64 firstSoundFrame = -1; // -1: nothing reaches SoundThreshold
    qint64 lastSoundFrame = -1;

    bool readable() const { return error.isEmpty(); }
    bool hasSound() const { return firstSoundFrame >= 0; }
};

TakeMeasures MeasureTake(const QString &path);

// The one-file check that `lexivo check` prints.
TakeCheckResult CheckTakeFile(const QString &path);

// The verdict on the measures of a stored take, as `lexivo check` gives it.
// `clippedSamples` may count more than the file shows: a take just recorded
// counts the clipping of its raw capture too, which the effects can smooth away.
TakeCheckResult JudgeTake(const QString &file, const TakeMeasures &stored, qint64 clippedSamples);

// A level as dBFS, never below SilenceFloorDbfs.
double ToDbfs(double level);

} // namespace lexivo
