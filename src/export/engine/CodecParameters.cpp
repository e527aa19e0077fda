/*
 * Turns the stored codec settings into the texts that go to SoX. A quality setting is a position
 * in one of the lists built here, while the bitrate is a text that is forced into range when it is
 * joined to the MP3 quality.
 */
#include "CodecParameters.h"

#include "ProgramSettings.h"

namespace lexivo
{

namespace
{

QStringList NumbersFromTo(int first, int last)
{
    QStringList items;
    for (int value = first; value <= last; ++value)
        items << QString::number(value);
    return items;
}

} // namespace

CodecParameters CodecParameters::Of(const ProgramSettings &settings)
{
    // The lists start at different numbers: position 4 is MP3 quality "5" but OGG quality "3".
    return CodecParameters{settings.mp3BitRate.value(),
                           Mp3QualityItems().value(settings.mp3Quality.value()),
                           OggQualityItems().value(settings.oggQuality.value())};
}

QStringList CodecParameters::Mp3QualityItems()
{
    return NumbersFromTo(1, 100);
}

QStringList CodecParameters::OggQualityItems()
{
    return NumbersFromTo(-1, 10);
}

QStringList CodecParameters::BitRateItems()
{
    return {QStringLiteral("64"), QStringLiteral("128"), QStringLiteral("196"),
            QStringLiteral("256"), QStringLiteral("320")};
}

QString CodecParameters::NormalisedBitRate(const QString &text)
{
    bool ok = false;
    int value = text.trimmed().toInt(&ok);
    if (!ok)
        value = 128;
    // "500" becomes "320" and "8" becomes "32"; "abc" has already become 128.
    return QString::number(qBound(32, value, 320));
}

QString CodecParameters::mp3Compression() const
{
    return NormalisedBitRate(mp3BitRate) + QLatin1Char('.') + mp3Quality;
}

} // namespace lexivo
