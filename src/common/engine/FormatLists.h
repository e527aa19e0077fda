#pragma once

#include <QStringList>

namespace lexivo
{

// The three fixed lists with which every recording and batch window chooses a
// sample format; a channel count is its list position plus one.
namespace FormatLists
{

QStringList BitsItems();    // "16", "24", "32"
QStringList ChannelItems(); // "моно", "стерео"
QStringList RateItems();    // "32000", "44100", "48000", "96000"

} // namespace FormatLists

} // namespace lexivo
