#pragma once

#include <QString>

namespace lexivo
{

enum class SearchDirection { Down, Up };

struct SearchOptions {
    bool matchCase = false; // when off, both sides are upper-cased before comparing
    bool wholeWord = false; // a match must be bounded by word separators or the text's ends
};

struct Replacement {
    QString text;
    int count = 0;
};

const int NoMatch = -1;

// The 1-based position of the next match after the caret offset `caret` (0-based,
// as the editor counts it), wrapping around the text; every position is tried once,
// the one where the current selection begins (down) or the caret's own (up) last.
// NoMatch when nothing matches or `find` is empty.
int FindNextMatch(const QString &text, const QString &find, int caret, SearchDirection direction,
                  const SearchOptions &options);

// Every match, left to right and never overlapping, replaced. An empty `find`
// replaces nothing.
Replacement ReplaceMatches(const QString &text, const QString &find, const QString &replacement,
                           const SearchOptions &options);

// The editor's selection compared with the find text by the same case rule.
bool SameSearchText(const QString &selection, const QString &find, bool matchCase);

} // namespace lexivo
