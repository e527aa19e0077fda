#pragma once

#include "TextCommand.h"

#include <QByteArrayView>

class QIODevice;

namespace lexivo
{

// The commands that need no Unicode case mapping, run straight on UTF-8: sort,
// sort-length, reverse, group, ungroup, dedupe, the trims, collapse, drop-empty
// and words. Each writes to `out` exactly the bytes that decoding `input`,
// running WriteTextCommand on the UTF-16 editor text and writing it through
// Utf8Writer would write, without either conversion, and returns true. It
// returns false, having written nothing, when the command or the input needs
// the UTF-16 path: another command, input that is not valid UTF-8, a sort of
// lines holding both characters beyond U+FFFF and characters from U+E000 to
// U+FFFF (UTF-16 orders them the other way round), or words of a text with
// characters beyond U+FFFF.
bool WriteTextCommandOnUtf8(TextCommand command, QByteArrayView input, QIODevice &out);

} // namespace lexivo
