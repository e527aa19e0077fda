/*
 * Adds a sample format to a SoX command; the defaults give --bits 16 --channels 1 --rate 44100.
 */
#include "AudioFormat.h"

#include "SoxCommand.h"

void AudioFormat::appendTo(SoxCommand &command) const
{
    command.word(QStringLiteral("--bits")).word(bits);
    command.word(QStringLiteral("--channels")).word(QString::number(channels));
    command.word(QStringLiteral("--rate")).word(rate);
}
