/*
 * Finds and replaces text, with optional case folding and whole-word matching. A Matcher prepares
 * both strings once; FindNextMatch asks it for up to three index ranges to wrap around the caret,
 * and ReplaceMatches asks it repeatedly, each time from the end of the previous match. Inside,
 * indexes are 0-based UTF-16 units of the original text; Position turns them into the 1-based
 * result.
 */
#include "FindReplace.h"

#include "TextSplitting.h"

#include <algorithm>

namespace lexivo
{

namespace
{

// Tells whether the find text matches at a 0-based index of the text. Upper-casing
// the whole text once keeps candidates cheap; where full case mapping changes a
// length (ß becomes SS) each candidate is upper-cased on its own instead.
class Matcher
{
public:
    Matcher(const QString &text, const QString &find, const SearchOptions &options)
        : text_(text), find_(find), options_(options)
    {
        if (options.matchCase) {
            haystack_ = text;
            needle_ = find;
            return;
        }
        needle_ = find.toUpper();
        haystack_ = text.toUpper();
        // Equal sizes are taken to mean that an index in the upper-cased text is the same index in
        // the original. "Straße" grows from 6 units to 7, so its candidates are compared one by
        // one; the find text "ß" then matches at index 4, where one unit becomes "SS".
        perCandidate_ = haystack_.size() != text.size() || needle_.size() != find.size();
    }

    bool matchesAt(qsizetype index) const
    {
        const qsizetype length = find_.size();
        if (index < 0 || index + length > text_.size())
            return false;
        return sameText(index) && bounded(index);
    }

    // The first match at an index in [from, to], scanning forwards; -1 when none.
    qsizetype firstIn(qsizetype from, qsizetype to) const
    {
        if (perCandidate_)
            return scan(from, to, 1);
        // After a hit that is not a whole word the search moves on by one unit only, as the next
        // hit may overlap it. A start past the end gives -1.
        for (qsizetype i = haystack_.indexOf(needle_, from); i >= 0 && i <= to;
             i = haystack_.indexOf(needle_, i + 1)) {
            if (bounded(i))
                return i;
        }
        return -1;
    }

    // The first match at an index in [from, to], scanning backwards from `to`.
    qsizetype lastIn(qsizetype from, qsizetype to) const
    {
        // lastIndexOf takes a negative start as counted from the end, which would search the wrong
        // range. scan finds the range empty instead; the i > 0 test below guards against the same
        // thing.
        if (perCandidate_ || to < 0)
            return scan(to, from, -1);
        for (qsizetype i = haystack_.lastIndexOf(needle_, to); i >= from;
             i = i > 0 ? haystack_.lastIndexOf(needle_, i - 1) : -1) {
            if (bounded(i))
                return i;
        }
        return -1;
    }

private:
    qsizetype scan(qsizetype first, qsizetype last, int step) const
    {
        for (qsizetype i = first; step > 0 ? i <= last : i >= last; i += step) {
            if (matchesAt(i))
                return i;
        }
        return -1;
    }

    bool sameText(qsizetype index) const
    {
        const QStringView candidate = QStringView(text_).mid(index, find_.size());
        if (options_.matchCase)
            return candidate == QStringView(find_);
        if (perCandidate_)
            return candidate.toString().toUpper() == needle_;
        return QStringView(haystack_).mid(index, needle_.size()) == QStringView(needle_);
    }

    // Neighbours are read from the original text. In "cat, concat" the "cat" at 0 passes; the one
    // at 8 fails because of the n before it.
    bool bounded(qsizetype index) const
    {
        if (!options_.wholeWord)
            return true;
        const qsizetype end = index + find_.size();
        return (index == 0 || IsWordSeparator(text_.at(index - 1))) &&
               (end == text_.size() || IsWordSeparator(text_.at(end)));
    }

    // References, so both strings must outlive the Matcher.
    const QString &text_;
    const QString &find_;
    SearchOptions options_;
    QString haystack_;
    QString needle_;
    bool perCandidate_ = false;
};

int Position(qsizetype index)
{
    return index < 0 ? NoMatch : int(index + 1);
}

} // namespace

int FindNextMatch(const QString &text, const QString &find, int caret, SearchDirection direction,
                  const SearchOptions &options)
{
    const qsizetype length = text.size();
    if (find.isEmpty() || length == 0)
        return NoMatch;
    const Matcher matcher(text, find, options);
    // For "ab" in "abcab", down from caret 0 tries indexes 1 to 4 first and returns position 4;
    // down from caret 3 wraps around and returns 1.
    const qsizetype s = std::clamp<qsizetype>(caret, 0, length);
    const qsizetype last = length - 1;
    qsizetype found = -1;
    if (direction == SearchDirection::Down) {
        // Indexes s+1 .. end, then 0 .. s-1, then s, where the selection begins.
        found = matcher.firstIn(s + 1, last);
        if (found < 0)
            found = matcher.firstIn(0, s - 1);
        if (found < 0 && matcher.matchesAt(s))
            found = s;
    } else {
        // Indexes s-2 .. 0, then end .. s, then s-1, the caret's own position.
        found = matcher.lastIn(0, s - 2);
        if (found < 0)
            found = matcher.lastIn(s, last);
        if (found < 0 && s >= 1 && matcher.matchesAt(s - 1))
            found = s - 1;
    }
    return Position(found);
}

Replacement ReplaceMatches(const QString &text, const QString &find, const QString &replacement,
                           const SearchOptions &options)
{
    Replacement result;
    if (find.isEmpty()) {
        result.text = text;
        return result;
    }
    const Matcher matcher(text, find, options);
    const qsizetype last = text.size() - 1;
    // End of the last replaced match in the source. Searching on from here keeps matches apart and
    // leaves inserted text unsearched: "aaa" with "aa" to "b" gives "ba" and a count of 1.
    qsizetype copied = 0;
    result.text.reserve(text.size());
    for (qsizetype match = matcher.firstIn(0, last); match >= 0;
         match = matcher.firstIn(copied, last)) {
        result.text.append(QStringView(text).mid(copied, match - copied));
        result.text.append(replacement);
        ++result.count;
        copied = match + find.size();
    }
    if (result.count == 0) {
        result.text = text;
        return result;
    }
    result.text.append(QStringView(text).mid(copied));
    return result;
}

bool SameSearchText(const QString &selection, const QString &find, bool matchCase)
{
    return matchCase ? selection == find : selection.toUpper() == find.toUpper();
}

} // namespace lexivo
