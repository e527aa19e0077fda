/*
 * Remembers which sound format a noise profile was made from and tells whether a take suits it.
 * The channel count comes from the profile itself, while bits, rate and noise peak come from an
 * ini file beside it and are believed only when its channel count agrees with the profile's. Zero
 * stands for an unknown value throughout: it is left out of the text, and an unknown rate does not
 * count against a take.
 */
#include "NoiseProfileFormat.h"

#include "IniFile.h"
#include "RecordingSettings.h"
#include "SharedHelpers.h"
#include "SoundFileHandle.h"

#include <QFile>

#include <cmath>

#include <sndfile.h>

namespace lexivo
{

namespace
{
const QString Section = QStringLiteral("Format");

// SoX writes one line "Channel N: ..." for each channel of the noise.
int ChannelsInProfile(const QString &path)
{
    // A profile that cannot be opened counts as zero channels, which Read() takes to mean that
    // there is no profile.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    int channels = 0;
    while (!file.atEnd()) {
        if (file.readLine().startsWith("Channel "))
            ++channels;
    }
    return channels;
}

QString ChannelsText(int channels)
{
    if (channels == 1)
        return QStringLiteral("моно");
    if (channels == 2)
        return QStringLiteral("стерео");
    return QString::number(channels) + QStringLiteral(" канала");
}
} // namespace

QString NoiseProfileFormatPath(const QString &programDir)
{
    return JoinPath(programDir, QStringLiteral("noiseprof.ini"));
}

NoiseProfileFormat NoiseProfileFormat::Of(const WavFormat &format)
{
    return NoiseProfileFormat{format.channels, format.bits, format.rate};
}

std::optional<NoiseProfileFormat> NoiseProfileFormat::Read(const QString &programDir)
{
    const int channelsInProfile = ChannelsInProfile(NoiseProfilePath(programDir));
    if (channelsInProfile == 0)
        return std::nullopt;
    NoiseProfileFormat format;
    format.channels = channelsInProfile;
    // The fallback of 0 cannot match here, because channelsInProfile is at least 1; without a
    // matching count the other values stay unknown.
    const IniFile side(NoiseProfileFormatPath(programDir));
    // A side file left from another profile says nothing about this one.
    if (side.readInteger(Section, QStringLiteral("Channels"), 0) == channelsInProfile) {
        format.bits = side.readInteger(Section, QStringLiteral("Bits"), 0);
        format.rate = side.readInteger(Section, QStringLiteral("Rate"), 0);
        // Written in the C locale's notation; anything else counts as unknown.
        const double peak =
            side.readString(Section, QStringLiteral("NoisePeak"), QString()).toDouble();
        format.noisePeak = std::isfinite(peak) && peak > 0 ? peak : 0;
    }
    return format;
}

bool NoiseProfileFormat::write(const QString &programDir) const
{
    // The values are staged first and go out in one commit; the caller learns only whether it
    // worked, not why it failed.
    IniFile side(NoiseProfileFormatPath(programDir));
    side.stage(Section, QStringLiteral("Bits"), QString::number(bits));
    side.stage(Section, QStringLiteral("Channels"), QString::number(channels));
    side.stage(Section, QStringLiteral("Rate"), QString::number(rate));
    // Nine significant digits are enough to bring a float sample value back exactly.
    side.stage(Section, QStringLiteral("NoisePeak"), QString::number(noisePeak, 'g', 9));
    return side.commit(nullptr);
}

QString NoiseProfileFormat::text() const
{
    QString text = ChannelsText(channels);
    if (bits > 0)
        text += QStringLiteral(", ") + QString::number(bits) + QStringLiteral(" бит");
    if (rate > 0)
        text += QStringLiteral(", ") + QString::number(rate) + QStringLiteral(" Гц");
    return text;
}

QString NoiseProfileFormat::mismatchWith(const WavFormat &take) const
{
    const bool sameChannels = take.channels == channels;
    // Bits are not compared, so a 24-bit take suits a profile made from 16-bit noise. A mono
    // profile at 44100 Hz refuses a stereo take at the same rate.
    const bool sameRate = rate == 0 || take.rate == rate;
    if (sameChannels && sameRate)
        return QString();
    // Zero bits keeps the sample size out of the take's description, as it plays no part in the
    // mismatch.
    const NoiseProfileFormat takeFormat{take.channels, 0, take.rate};
    return QStringLiteral("Модель шума записана в формате \"") + text() +
           QStringLiteral("\", а запись сделана в формате \"") + takeFormat.text() +
           QStringLiteral("\". Шумы из этой записи не удалены, остальная обработка "
                          "выполнена. Создайте модель шума заново в формате записи "
                          "(кнопка \"Модель шума\").");
}

std::optional<WavFormat> ReadWavFormat(const QString &path)
{
    SF_INFO info{};
    // Opening fills info from the header, so the handle is not needed after this test. Bits are
    // not filled in: the result keeps the default of WavFormat there.
    if (!OpenSoundFile(path, SFM_READ, info))
        return std::nullopt;
    WavFormat format;
    format.channels = info.channels;
    format.rate = info.samplerate;
    return format;
}

} // namespace lexivo
