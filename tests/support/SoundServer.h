#pragma once

#include <QString>

// The private PulseAudio test server: started (or found running) through the
// project's script, and made the server of this process. Call before any Qt
// Multimedia object exists.
namespace SoundServer
{

// Starts it and sets PULSE_SERVER; returns an empty text or why it failed.
QString Start();

// Tests that need sound skip when it is missing, unless LEXIVO_REQUIRE_SOUND
// is set: then they fail.
bool Required();

} // namespace SoundServer
