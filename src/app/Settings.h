#pragma once

#include "CodecParameters.h"

#include <QString>

class IniFile;

// Every setting the settings file keeps, with the defaults of a missing key.
struct Settings {
    QString soxPath;
    int bits = 0;      // position in the bits list
    int channels = 0;  // position in the channels list
    int frequency = 1; // position in the rates list
    bool removeNoise = false;
    bool deleteSilence = false;
    bool normalize = false;
    bool pitch = false;
    bool tempo = false;
    bool speed = false;
    QString pitchValue = QStringLiteral("100");
    QString tempoValue = QStringLiteral("1");
    QString speedValue = QStringLiteral("1");
    QString mp3BitRate = CodecParameters::DefaultBitRate();
    int mp3Quality = CodecParameters::DefaultMp3QualityPosition;
    int oggQuality = CodecParameters::DefaultOggQualityPosition;
    bool skipRecorded = false; // the list moves past words that have a take

    // Each key read in its section, missing or malformed ones giving the default.
    static Settings ReadFrom(const IniFile &file);
    // Each key written in the file's order; throws when the file cannot be written.
    void writeTo(IniFile &file) const;
};
