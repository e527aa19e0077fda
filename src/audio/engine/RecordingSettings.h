#pragma once

#include "EffectValues.h"
#include "WavFile.h"

#include <QString>

namespace lexivo
{

class ProgramSettings;

// One effect row: its check box and its track bar.
struct EffectSetting {
    bool checked = false;
    TrackBarPosition bar;

    // The step runs only when ticked and away from the neutral position.
    bool active() const { return checked && bar.position != 0; }
};

// What a take is recorded and cleaned with: a snapshot of the program's
// settings, taken when the take starts.
struct RecordingSettings {
    int bitsPosition = 0;     // "16", "24", "32"
    int channelsPosition = 0; // "моно", "стерео"
    int ratePosition = 1;     // "32000", "44100", "48000", "96000"
    bool removeNoise = false;
    bool deleteSilence = false;
    bool normalize = false;
    bool levelLoudness = false; // the last step: one loudness for every take
    int loudnessTargetLufs = -20;
    EffectSetting pitch;
    EffectSetting tempo;
    EffectSetting speed;

    WavFormat format() const;

    static RecordingSettings Of(const ProgramSettings &settings);
};

// The format the three lists choose; a position outside a list (nothing
// chosen) gives that list's fallback: 16 bits, mono, 44100 Hz.
WavFormat FormatFromPositions(int bitsPosition, int channelsPosition, int ratePosition);

// Where a recording works: the takes folder, the program folder (noise profile,
// SoX's working folder) and the SoX program.
struct RecorderPaths {
    QString recordDir;
    QString programDir;
    QString soxPath;

    static RecorderPaths Of(const ProgramSettings &settings);
};

// The noise profile that noise reduction reads and the noise model writes.
QString NoiseProfilePath(const QString &programDir);

} // namespace lexivo
