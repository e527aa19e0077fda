// The editor's text routines and its whole-text commands on any text.
#include "FindReplace.h"
#include "FuzzInput.h"
#include "LineOperations.h"
#include "TextCommand.h"
#include "TextSplitting.h"

using namespace lexivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte steers the run and the rest is the text. With no bytes, data[0] would be read
    // out of bounds and size - 1 would wrap round.
    if (size == 0)
        return 0;
    const QByteArray bytes = FuzzInput::Bytes(data + 1, size - 1);
    const QString text = data[0] & 1 ? FuzzInput::Utf16(bytes) : FuzzInput::Utf8(bytes);
    const int commands = int(TextCommandNames().size());
    // The remainder keeps the command number below the count of names, whatever the byte.
    ApplyTextCommand(TextCommand(data[0] % commands), text);

    QStringList list;
    SplitIntoSyllables(text, list);
    SplitIntoWords(text, list);
    SplitIntoSentences(text, list);
    ListText(list);
    JoinWrappedLines(text);
    QStringList lines = TextLines(text);
    GroupLines(lines);
    WithoutRepeats(lines);
    for (const QString &line : lines)
        WithoutStatistics(line);

    // The text's first line is the find text, the second the replacement.
    const QString find = lines.value(0);
    // value() gives an empty string when the text has no second line, so short inputs need no
    // check.
    const QString replacement = lines.value(1);
    for (const bool matchCase : {false, true})
        for (const bool wholeWord : {false, true}) {
            const SearchOptions options{matchCase, wholeWord};
            ReplaceMatches(text, find, replacement, options);
            // The caret may also stand after the last character: byte 7 on a text of 3 gives 7 % 4
            // = 3, its end.
            const int caret = text.isEmpty() ? 0 : int(data[0]) % (text.size() + 1);
            FindNextMatch(text, find, caret, SearchDirection::Down, options);
            FindNextMatch(text, find, caret, SearchDirection::Up, options);
        }
    return 0;
}
