#pragma once

#include <QString>
#include <QStringList>

namespace lexivo
{

class ProgramSettings;

// The three codec settings that the batch exports pass to SoX's -C option,
// held as the texts the parameters window shows.
struct CodecParameters {
    QString mp3BitRate = QStringLiteral("128");
    QString mp3Quality = QStringLiteral("50");
    QString oggQuality = QStringLiteral("3");

    // The parameters the program's settings choose; a quality position
    // outside its list gives an empty text, as the list then shows.
    static CodecParameters Of(const ProgramSettings &settings);

    // "1" ... "100" and "-1" ... "10": the quality lists, in list order.
    static QStringList Mp3QualityItems();
    static QStringList OggQualityItems();
    static QStringList BitRateItems();

    // The bitrate text as an integer from 32 to 320; 128 when it is no integer.
    static QString NormalisedBitRate(const QString &text);

    // "<bitrate>.<quality>", the bitrate normalised so that SoX never sees free text.
    QString mp3Compression() const;
    QString oggCompression() const { return oggQuality; }
};

} // namespace lexivo
