#pragma once

#include <QString>

namespace lexivo
{

// The loudspeaker side of the program: plays one WAV file at a time.
class SoundPlayback
{
public:
    virtual ~SoundPlayback() = default;

    // Plays the file from its start, stopping what played before. False with
    // a reason for the user when it cannot.
    virtual bool play(const QString &path, QString *error) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

} // namespace lexivo
