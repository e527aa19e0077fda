/*
 * Appends the sample format to a command as option pairs, leaving out --bits when the depth is
 * empty.
 */
#include "AudioFormat.h"

#include "ExternalCommand.h"

namespace lexivo
{

void AudioFormat::appendTo(ExternalCommand &command) const
{
    if (!bits.isEmpty())
        command.word(QStringLiteral("--bits")).word(bits);
    command.word(QStringLiteral("--channels")).word(QString::number(channels));
    command.word(QStringLiteral("--rate")).word(rate);
}

} // namespace lexivo
