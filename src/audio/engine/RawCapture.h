#pragma once

#include <QString>

namespace lexivo
{

struct RecordingSettings;

// The capture of a take before the SoX steps, kept so that the take can be
// cleaned again later with other settings.
class RawCapture
{
public:
    // Names of a kept capture: FLAC for integer samples up to 24 bits, which
    // it holds sample for sample; a plain copy of the WAV file otherwise.
    static const QString FlacName;
    static const QString WavName;
    // The settings the take was cleaned with, "key=value" per line.
    static const QString SettingsName;

    // Writes the capture `wav` into `folder` under one of the two names;
    // false with the reason (and path) in `error` when it cannot.
    static bool Keep(const QString &wav, const QString &folder, QString *error);
    // The kept capture in `folder`; empty when there is none.
    static QString In(const QString &folder);
    // Decodes a kept capture into a WAV file of its own format.
    static bool Unpack(const QString &capture, const QString &wav, QString *error);
    static QString SettingsText(const RecordingSettings &settings);
};

} // namespace lexivo
