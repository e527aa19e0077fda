/*
 * Builds lines from two append calls, text then CR LF, and gathers pieces in a string.
 */
#include "TextSink.h"

namespace lexivo
{

void TextSink::appendLine(QStringView line)
{
    append(line);
    append(u"\r\n");
}

StringSink::StringSink(qsizetype expectedSize)
{
    text_.reserve(expectedSize);
}

void StringSink::append(QStringView piece)
{
    text_.append(piece);
}

} // namespace lexivo
