/*
 * Works on text and lists of lines held in memory: changes case, sorts, groups, drops repeats and
 * trims. The sorts change the list in place, while the other functions return a new value.
 * GroupLines() and WithoutRepeats() compare neighbours only, so equal lines that lie apart are
 * merged only after a sort. GroupLines() writes a count field that WithoutStatistics() cuts off
 * again, and both depend on the same width.
 */
#include "LineOperations.h"

#include "TextEncoding.h"
#include "TextSplitting.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{

// Five places for the number and one for the blank after it.
const int CountFieldWidth = 6;

// Covers the blank, the tab and the other control characters up to 0x20; a no-break space (0xA0)
// is kept.
bool IsTrimmed(QChar c)
{
    return c.unicode() <= 0x20;
}

// Quicksort over [0, size) with the middle element as pivot; pending ranges are
// kept on a growable stack, the larger half pushed so the stack stays shallow.
template <typename Less> void QuickSort(QStringList &items, Less less)
{
    std::vector<std::pair<qsizetype, qsizetype>> pending;
    if (items.size() > 1)
        pending.emplace_back(0, items.size() - 1);
    while (!pending.empty()) {
        auto [low, high] = pending.back();
        pending.pop_back();
        while (low < high) {
            // A copy, because the swaps below may move the middle element while it is still being
            // compared with.
            const QString pivot = items.at(low + (high - low) / 2);
            qsizetype i = low;
            qsizetype j = high;
            while (i <= j) {
                // `less` must be strict: both scans then stop at an element equal to the pivot,
                // which keeps them inside the range. A less-or-equal test could run past its ends.
                while (less(items.at(i), pivot))
                    ++i;
                while (less(pivot, items.at(j)))
                    --j;
                if (i <= j)
                    items.swapItemsAt(i++, j--);
            }
            // For the range 0 to 9 with j = 2 and i = 4, the part 4 to 9 is put aside and the loop
            // goes on with 0 to 2. The range in hand at least halves with each push, so few ranges
            // are ever pending.
            if (j - low < high - i) {
                if (i < high)
                    pending.emplace_back(i, high);
                high = j;
            } else {
                if (low < j)
                    pending.emplace_back(low, j);
                low = i;
            }
        }
    }
}

// A count of 7 gives four blanks, the digit and a blank. The width is a minimum: 123456 takes
// seven characters with its blank.
QString CountField(qsizetype count)
{
    return QStringLiteral("%1 ").arg(count, CountFieldWidth - 1);
}

// Goes through the UTF-16 units strictly from left to right, which the state kept by
// CapitalizeWords() relies on. The length never changes.
template <typename Transform> QString MapLetters(const QString &text, Transform transform)
{
    QString result(text);
    QChar *data = result.data();
    for (qsizetype i = 0; i < result.size(); ++i)
        data[i] = transform(data[i]);
    return result;
}

// Latin a to z and Cyrillic а to я. In both ranges a capital lies exactly 32 below its small
// letter, the distance the callers add or subtract.
bool IsSmallLetter(char16_t u)
{
    return (u >= u'a' && u <= u'z') || (u >= 0x0430 && u <= 0x044F);
}

bool IsCapitalLetter(char16_t u)
{
    return (u >= u'A' && u <= u'Z') || (u >= 0x0410 && u <= 0x042F);
}

// This pair lies outside the ranges above and is 80 apart, not 32, so it is mapped by name.
const char16_t SmallYo = 0x0451;
const char16_t CapitalYo = 0x0401;

} // namespace

QStringList TextLines(const QString &text)
{
    return TextEncodings::SplitLines(text);
}

// Follows the full Unicode rules, so the length may change: "ß" becomes "SS".
QString UpperCaseText(const QString &text)
{
    return text.toUpper();
}

QString LowerCaseText(const QString &text)
{
    return text.toLower();
}

QString CapitalizeWords(const QString &text)
{
    bool wordStart = true;
    return MapLetters(text, [&wordStart](QChar c) {
        if (IsWordSeparator(c)) {
            wordStart = true;
            return c;
        }
        const char16_t u = c.unicode();
        // Any character that is not a separator uses up the word start, even one that is no
        // letter; the letters after it are made small. "hELLO" becomes "Hello".
        const bool start = std::exchange(wordStart, false);
        if (start && IsSmallLetter(u))
            return QChar(u - 32);
        if (start && u == SmallYo)
            return QChar(CapitalYo);
        if (!start && IsCapitalLetter(u))
            return QChar(u + 32);
        if (!start && u == CapitalYo)
            return QChar(SmallYo);
        return c;
    });
}

QString InvertCase(const QString &text)
{
    return MapLetters(text, [](QChar c) {
        const char16_t u = c.unicode();
        if (IsCapitalLetter(u))
            return QChar(u + 32);
        if (IsSmallLetter(u))
            return QChar(u - 32);
        if (u == CapitalYo)
            return QChar(SmallYo);
        if (u == SmallYo)
            return QChar(CapitalYo);
        return c;
    });
}

// Compares UTF-16 values without regard to language: "Z" (0x5A) comes before "a" (0x61), and "ё"
// (0x451) after "я" (0x44F). A line that is the beginning of another comes first.
bool OrdinalLess(const QString &a, const QString &b)
{
    const char16_t *pa = reinterpret_cast<const char16_t *>(a.constData());
    const char16_t *pb = reinterpret_cast<const char16_t *>(b.constData());
    return std::lexicographical_compare(pa, pa + a.size(), pb, pb + b.size());
}

void SortLines(QStringList &lines)
{
    QuickSort(lines, OrdinalLess);
}

// Ties in length are settled by content, so equal lines end up side by side, as grouping and
// dropping repeats need.
void SortLinesByLength(QStringList &lines)
{
    QuickSort(lines, [](const QString &a, const QString &b) {
        return a.size() != b.size() ? a.size() < b.size() : OrdinalLess(a, b);
    });
}

QStringList GroupLines(const QStringList &lines)
{
    QStringList groups;
    qsizetype count = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ++count;
        // The count is written at the last line of a run: a, a, b gives a count of 2 for a and 1
        // for b, while a, b, a gives three groups.
        if (i + 1 < lines.size() && lines.at(i + 1) == lines.at(i))
            continue;
        groups.append(CountField(count) + lines.at(i));
        count = 0;
    }
    return groups;
}

QString WithoutStatistics(const QString &line)
{
    // Six characters go whatever they are, so this is meant for lines that carry a count; a
    // shorter line becomes empty.
    qsizetype cut = CountFieldWidth;
    // A count of 100,000 or more fills the field with digits and pushes its blank on.
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    // A count below 100,000 has a blank in sixth place and fails this test. For "123456 word" the
    // digits end at index 6, the blank there moves the cut to 7, and "word" remains.
    if (line.size() > CountFieldWidth &&
        std::all_of(line.begin(), line.begin() + CountFieldWidth, isDigit)) {
        qsizetype end = CountFieldWidth;
        while (end < line.size() && isDigit(line.at(end)))
            ++end;
        if (end < line.size() && line.at(end) == QLatin1Char(' '))
            cut = end + 1;
    }
    return line.mid(cut);
}

QStringList WithoutRepeats(const QStringList &lines)
{
    QStringList kept;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i == 0 || lines.at(i) != lines.at(i - 1))
            kept.append(lines.at(i));
    }
    return kept;
}

QString TrimStart(const QString &line)
{
    qsizetype first = 0;
    while (first < line.size() && IsTrimmed(line.at(first)))
        ++first;
    return line.mid(first);
}

QString TrimEnd(const QString &line)
{
    qsizetype last = line.size();
    while (last > 0 && IsTrimmed(line.at(last - 1)))
        --last;
    return line.left(last);
}

QString TrimBoth(const QString &line)
{
    return TrimStart(TrimEnd(line));
}

QString CollapseBlanks(const QString &line)
{
    QString result;
    result.reserve(line.size());
    // Starting as if after a blank drops the leading ones. A run at the end still leaves one,
    // which the chop below removes: "  a   b " becomes "a b". Tabs are not touched.
    bool previousIsBlank = true;
    for (const QChar c : line) {
        const bool isBlank = c == QLatin1Char(' ');
        if (!(isBlank && previousIsBlank))
            result.append(c);
        previousIsBlank = isBlank;
    }
    if (result.endsWith(QLatin1Char(' ')))
        result.chop(1);
    return result;
}

QStringList WithoutEmptyLines(const QStringList &lines)
{
    QStringList kept;
    for (const QString &line : lines) {
        if (!line.isEmpty())
            kept.append(TrimEnd(line));
    }
    return kept;
}
