#pragma once

#include "SoundPlayback.h"

#include <QStringList>

namespace lexivo
{

// Playback without sound hardware: every call is logged, and a file "plays"
// until stopped.
class FakeSoundPlayback final : public SoundPlayback
{
public:
    QStringList calls;
    bool playing = false;

    bool play(const QString &path, QString *) override
    {
        calls << QStringLiteral("Play ") + path;
        playing = true;
        return true;
    }
    void stop() override
    {
        calls << QStringLiteral("Stop");
        playing = false;
    }
    bool isPlaying() const override { return playing; }
};

} // namespace lexivo
