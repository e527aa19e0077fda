#include "RecordingSettings.h"

#include "SharedHelpers.h"

#include <array>

namespace
{

template <size_t N> int Pick(const std::array<int, N> &items, int position, int fallback)
{
    return position >= 0 && position < int(N) ? items[size_t(position)] : fallback;
}

} // namespace

WavFormat FormatFromPositions(int bitsPosition, int channelsPosition, int ratePosition)
{
    static const std::array<int, 3> Bits{16, 24, 32};
    static const std::array<int, 4> Rates{32000, 44100, 48000, 96000};
    WavFormat format;
    format.bits = Pick(Bits, bitsPosition, 16);
    format.channels = channelsPosition == 1 ? 2 : 1;
    format.rate = Pick(Rates, ratePosition, 44100);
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
