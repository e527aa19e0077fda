#pragma once

#include <QAudioDevice>
#include <QByteArray>
#include <QMediaDevices>
#include <QString>

namespace lexivo
{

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

// For a test's initTestCase: starts the server, and fails (when required) or
// skips the test case when there is none or it offers no microphone.
#define LEXIVO_NEED_SOUND_SERVER()                                                                 \
    do {                                                                                           \
        const QString soundProblem = SoundServer::Start();                                         \
        if (QMediaDevices::defaultAudioInput().isNull() || !soundProblem.isEmpty()) {              \
            const QByteArray why = "no sound server: " + soundProblem.toLocal8Bit();               \
            if (SoundServer::Required())                                                           \
                QFAIL(why.constData());                                                            \
            QSKIP(why.constData());                                                                \
        }                                                                                          \
    } while (false)

} // namespace lexivo
