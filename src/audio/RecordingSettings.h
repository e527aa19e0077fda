#pragma once

#include "EffectValues.h"
#include "WavFile.h"

#include <QString>

// One effect row: its check box and its track bar.
struct EffectSetting {
    bool checked = false;
    TrackBarPosition bar;

    // The step runs only when ticked and away from the neutral position.
    bool active() const { return checked && bar.position != 0; }
};

// A snapshot of the recording settings strip of the main window.
struct RecordingSettings {
    int bitsPosition = 0;     // "16", "24", "32"
    int channelsPosition = 0; // "моно", "стерео"
    int ratePosition = 1;     // "32000", "44100", "48000", "96000"
    bool removeNoise = false;
    bool deleteSilence = false;
    bool normalize = false;
    EffectSetting pitch;
    EffectSetting tempo;
    EffectSetting speed;

    WavFormat format() const;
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
};

// The noise profile that noise reduction reads and the noise model writes.
QString NoiseProfilePath(const QString &programDir);
