/*
 * Supplies the fixed texts of the sample format lists; ProgramSettings stores positions in them,
 * so a new order would change what saved settings mean.
 */
#include "FormatLists.h"

namespace lexivo
{

namespace FormatLists
{

QStringList BitsItems()
{
    return {QStringLiteral("16"), QStringLiteral("24"), QStringLiteral("32")};
}

QStringList ChannelItems()
{
    return {QStringLiteral("моно"), QStringLiteral("стерео")};
}

QStringList RateItems()
{
    return {QStringLiteral("32000"), QStringLiteral("44100"), QStringLiteral("48000"),
            QStringLiteral("96000")};
}

} // namespace FormatLists

} // namespace lexivo
