#include "AudioFormat.h"

#include "SoxCommand.h"

QStringList AudioFormat::BitsItems()
{
    return {QStringLiteral("16"), QStringLiteral("24"), QStringLiteral("32")};
}

QStringList AudioFormat::ChannelItems()
{
    return {QStringLiteral("моно"), QStringLiteral("стерео")};
}

QStringList AudioFormat::RateItems()
{
    return {QStringLiteral("32000"), QStringLiteral("44100"), QStringLiteral("48000"),
            QStringLiteral("96000")};
}

void AudioFormat::appendTo(SoxCommand &command) const
{
    command.word(QStringLiteral("--bits")).word(bits);
    command.word(QStringLiteral("--channels")).word(QString::number(channels));
    command.word(QStringLiteral("--rate")).word(rate);
}
