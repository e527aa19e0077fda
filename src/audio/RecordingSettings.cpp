/*
 * Turns the list positions of the settings strip into a WAV format and builds the path of the
 * noise profile; the member function only passes on its own three positions.
 */
#include "RecordingSettings.h"

#include "FormatLists.h"
#include "SharedHelpers.h"

WavFormat FormatFromPositions(int bitsPosition, int channelsPosition, int ratePosition)
{
    WavFormat format;
    format.bits = FormatLists::BitsItems().value(bitsPosition, QStringLiteral("16")).toInt();
    // Only position 1 gives two channels, so 0 and -1 both give mono.
    format.channels = channelsPosition == 1 ? 2 : 1;
    format.rate = FormatLists::RateItems().value(ratePosition, QStringLiteral("44100")).toInt();
    return format;
}

WavFormat RecordingSettings::format() const
{
    return FormatFromPositions(bitsPosition, channelsPosition, ratePosition);
}

QString NoiseProfilePath(const QString &programDir)
{
    return JoinPath(programDir, QStringLiteral("noiseprof.dat"));
}
