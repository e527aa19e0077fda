#pragma once

#include "WavFile.h"

class LevelMeter;

#include <QString>

// The operations that recording, playback and the batch windows need of a
// sound player. Start calls return at once; sound runs in the background.
class MediaPlayer
{
public:
    enum class Mode { NotReady, Open, Recording, Playing, Stopped };

    virtual ~MediaPlayer() = default;

    virtual void setFileName(const QString &path) = 0;
    virtual QString fileName() const = 0;
    // Opens the file: its WAV header fixes the recording format. Throws
    // std::runtime_error with a message for the user when it cannot.
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void StartRecording() = 0;
    virtual void Stop() = 0;
    // Completes the PCM WAV file that the recording went to.
    virtual void Save() = 0;
    virtual void Play() = 0;
    virtual Mode mode() const = 0;
    // Length of the open file in milliseconds.
    virtual qint64 lengthMs() const = 0;
    // A hint that the next recording will be in this format, so that a
    // player whose input runs ahead can have it ready. Players without
    // such an input ignore it.
    virtual void PrepareRecording(const WavFormat &) {}
    // The level of the running input, for a meter; null when the player has
    // no input of its own.
    virtual LevelMeter *inputLevel() { return nullptr; }
    // Whether the sound of the last recording reached full scale.
    virtual bool lastTakeClipped() const { return false; }
};
