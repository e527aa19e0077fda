#pragma once

#include "WavFile.h"

#include <QString>

#include <functional>
#include <vector>

namespace lexivo
{

class LevelMeter;

// A block of what the open input heard: one value per frame, the channels
// averaged, in -1..1.
struct InputBlock {
    std::vector<float> samples;
    int rate = 0;
};

// The microphone side of the program: an input that stays open from start-up,
// its level, and takes written from it to files. Calls return at once; sound
// arrives in the background.
class SoundCapture
{
public:
    using BlockListener = std::function<void(const InputBlock &)>;

    virtual ~SoundCapture() = default;

    // Starts writing what the input hears to a new WAV file at path, in
    // format, beginning preRollMs before this moment when the input holds
    // that much. False with a reason for the user when it cannot.
    virtual bool startTake(const QString &path, const WavFormat &format, int preRollMs,
                           QString *error) = 0;
    // Ends the take and completes its file, without its last dropTailMs.
    virtual bool finishTake(int dropTailMs, QString *error) = 0;
    // Ends the take without completing its file.
    virtual void abandonTake() = 0;
    virtual bool isRecording() const = 0;

    // A hint that the next take will be in this format, so that an input that
    // runs ahead can have it ready.
    virtual void prepare(const WavFormat &) {}
    // The level of the running input, for a meter; null without an input.
    virtual LevelMeter *inputLevel() { return nullptr; }
    // Whether the sound of the last take reached full scale.
    virtual bool lastTakeClipped() const { return false; }
    // Receives every block the input hears, recording or not; an empty
    // listener stops that.
    virtual void setBlockListener(BlockListener listener) = 0;
};

} // namespace lexivo
