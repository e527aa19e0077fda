/*
 * Turns the program's live settings into plain values a recording can carry with it. The Of()
 * functions copy what is set at the moment of the call, so later changes in ProgramSettings don't
 * reach a snapshot already taken. List choices stay as positions until format() converts them into
 * bits, channels and rate.
 */
#include "RecordingSettings.h"

#include "FormatLists.h"
#include "ProgramSettings.h"
#include "SharedHelpers.h"

namespace lexivo
{

WavFormat FormatFromPositions(int bitsPosition, int channelsPosition, int ratePosition)
{
    WavFormat format;
    // value() returns its second argument for a position outside the list, so -1 for all three
    // gives 16 bits, 1 channel and 44100 Hz.
    format.bits = FormatLists::BitsItems().value(bitsPosition, QStringLiteral("16")).toInt();
    format.channels = channelsPosition == 1 ? 2 : 1;
    format.rate = FormatLists::RateItems().value(ratePosition, QStringLiteral("44100")).toInt();
    return format;
}

WavFormat RecordingSettings::format() const
{
    return FormatFromPositions(bitsPosition, channelsPosition, ratePosition);
}

RecordingSettings RecordingSettings::Of(const ProgramSettings &settings)
{
    // Tick and position are copied separately; whether the step runs is left to
    // EffectSetting::active().
    const auto effect = [&settings](ProgramSettings::EffectRow row) {
        EffectSetting setting;
        setting.checked = settings.effectTicked.at(row).value();
        setting.bar.position = settings.effectPosition(row);
        return setting;
    };
    RecordingSettings snapshot;
    snapshot.bitsPosition = settings.bits.value();
    snapshot.channelsPosition = settings.channels.value();
    snapshot.ratePosition = settings.frequency.value();
    snapshot.removeNoise = settings.removeNoise.value();
    snapshot.deleteSilence = settings.deleteSilence.value();
    snapshot.normalize = settings.normalize.value();
    snapshot.levelLoudness = settings.levelLoudness.value();
    // The target is read through clamped(), not value() as the other settings are.
    snapshot.loudnessTargetLufs = settings.loudnessTarget.clamped();
    snapshot.pitch = effect(ProgramSettings::Pitch);
    snapshot.tempo = effect(ProgramSettings::Tempo);
    snapshot.speed = effect(ProgramSettings::Speed);
    return snapshot;
}

RecorderPaths RecorderPaths::Of(const ProgramSettings &settings)
{
    return RecorderPaths{settings.takesFolder(), settings.programDir(), settings.soxPath.value()};
}

QString NoiseProfilePath(const QString &programDir)
{
    return JoinPath(programDir, QStringLiteral("noiseprof.dat"));
}

} // namespace lexivo
