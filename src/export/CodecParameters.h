#pragma once

#include <QString>
#include <QStringList>

// The three codec settings that the batch exports pass to SoX's -C option,
// held as the texts the parameters window shows.
struct CodecParameters {
    QString mp3BitRate = QStringLiteral("128");
    QString mp3Quality = QStringLiteral("50");
    QString oggQuality = QStringLiteral("3");

    // What a settings file without these keys, and the defaults command, give.
    static QString DefaultBitRate() { return QStringLiteral("64"); }
    static constexpr int DefaultMp3QualityPosition = 49;
    static constexpr int DefaultOggQualityPosition = 4;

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
