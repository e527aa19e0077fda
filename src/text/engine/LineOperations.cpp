/*
 * Implements line and letter operations: case changes, sorting, grouping, dropping repeats,
 * trimming and collapsing blanks. Several come in two forms, one for QString lists and one for
 * views, which must not outlive the text they look into. The sorts share QuickSort and differ in
 * the comparison. Grouping and repeat removal compare neighbours only, so equal lines must be
 * brought together by sorting first if they are to count as one set. StatisticsCut takes off the
 * count field that AppendCountField puts on.
 */
#include "LineOperations.h"

#include "TextEncoding.h"
#include "TextSink.h"
#include "TextSplitting.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace lexivo
{

namespace
{

const int CountFieldWidth = 6;

bool IsTrimmed(QChar c)
{
    return c.unicode() <= 0x20;
}

// Quicksort over [0, size) with the middle element as pivot; pending ranges are
// kept on a growable stack, the larger half pushed so the stack stays shallow.
template <typename List, typename Less> void QuickSort(List &items, Less less)
{
    using std::swap;
    std::vector<std::pair<qsizetype, qsizetype>> pending;
    if (items.size() > 1)
        pending.emplace_back(0, qsizetype(items.size()) - 1);
    while (!pending.empty()) {
        auto [low, high] = pending.back();
        pending.pop_back();
        while (low < high) {
            // A copy, because the swaps below may move the element out of its slot.
            const typename List::value_type pivot = items[low + (high - low) / 2];
            qsizetype i = low;
            qsizetype j = high;
            while (i <= j) {
                // The scans need no bounds test: the pivot, and later the swapped elements, stop
                // them. This holds only while `less` is strict, that is false for equal items.
                while (less(items[i], pivot))
                    ++i;
                while (less(pivot, items[j]))
                    --j;
                if (i <= j)
                    swap(items[i++], items[j--]);
            }
            // Going on with the smaller part, at most half the range, bounds the stack by the
            // logarithm of the size. For 3, 1, 2 the pivot is 1; one swap gives 1, 3, 2 with i = 1
            // and j = 0, so (1, 2) is pushed and sorted next.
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

// Compares UTF-16 code units, not by the rules of a language: "B" comes before "a", and U+0401
// before U+0410.
bool ViewLess(QStringView a, QStringView b)
{
    return a.compare(b) < 0;
}

bool ShorterOrLess(QStringView a, QStringView b)
{
    return a.size() != b.size() ? a.size() < b.size() : ViewLess(a, b);
}

// The "%5i " field: the count right-aligned in five places, then a blank; a wider
// count takes the room it needs.
void AppendCountField(TextSink &sink, qsizetype count)
{
    // Filled from the right; 32 units have room for the 19 digits of the largest 64-bit count and
    // the blank. 42 gives three blanks, "42" and a blank, six units in all; 123456 gives seven.
    std::array<char16_t, 32> field{};
    std::size_t start = field.size() - 1;
    field[start] = u' ';
    do {
        field[--start] = char16_t(u'0' + count % 10);
        count /= 10;
    } while (count > 0);
    while (field.size() - start < std::size_t(CountFieldWidth))
        field[--start] = u' ';
    sink.append(QStringView(field.data() + start, qsizetype(field.size() - start)));
}

template <typename Transform> QString MapLetters(QString text, Transform transform)
{
    // data() detaches a shared string, so the caller's copy is untouched. One unit maps to one
    // unit, so the length and this pointer stay valid.
    QChar *data = text.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        data[i] = transform(data[i]);
    return text;
}

// In both ranges the capital lies exactly 32 below. U+0451 is left out because its capital,
// U+0401, is 80 below; callers handle that pair apart.
bool IsSmallLetter(char16_t u)
{
    return (u >= u'a' && u <= u'z') || (u >= 0x0430 && u <= 0x044F);
}

bool IsCapitalLetter(char16_t u)
{
    return (u >= u'A' && u <= u'Z') || (u >= 0x0410 && u <= 0x042F);
}

const char16_t SmallYo = 0x0451;
const char16_t CapitalYo = 0x0401;

} // namespace

QStringList TextLines(const QString &text)
{
    return TextEncodings::SplitLines(text);
}

// Full case mapping, which can change the length, as ß becomes SS. CapitalizeWords and InvertCase
// keep the length and change only the letters tested above.
QString UpperCaseText(QString text)
{
    return std::move(text).toUpper();
}

QString LowerCaseText(QString text)
{
    return std::move(text).toLower();
}

QString CapitalizeWords(QString text)
{
    bool wordStart = true;
    return MapLetters(std::move(text), [&wordStart](QChar c) {
        if (IsWordSeparator(c)) {
            wordStart = true;
            return c;
        }
        const char16_t u = c.unicode();
        // The first character that is no separator uses up the word start, letter or not: "1ST
        // x-RAY" becomes "1st X-ray", the hyphen being no separator.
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

QString InvertCase(QString text)
{
    return MapLetters(std::move(text), [](QChar c) {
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

bool OrdinalLess(const QString &a, const QString &b)
{
    return ViewLess(a, b);
}

void SortLines(QStringList &lines)
{
    QuickSort(lines, OrdinalLess);
}

void SortLinesByLength(QStringList &lines)
{
    QuickSort(lines, [](const QString &a, const QString &b) { return ShorterOrLess(a, b); });
}

void SortLineViews(LineViewList &lines)
{
    QuickSort(lines, ViewLess);
}

void SortLineViewsByLength(LineViewList &lines)
{
    QuickSort(lines, ShorterOrLess);
}

QStringList GroupLines(const QStringList &lines)
{
    QStringList groups;
    qsizetype count = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ++count;
        // A run is written out at its last line: "a", "a", "b", "a" gives the counts 2, 1 and 1.
        if (i + 1 < lines.size() && lines.at(i + 1) == lines.at(i))
            continue;
        StringSink group(CountFieldWidth + lines.at(i).size());
        AppendCountField(group, count);
        group.append(lines.at(i));
        groups.append(group.take());
        count = 0;
    }
    return groups;
}

void WriteGroups(const LineViewList &lines, TextSink &sink)
{
    qsizetype count = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ++count;
        if (i + 1 < lines.size() && lines[i + 1] == lines[i])
            continue;
        AppendCountField(sink, count);
        sink.appendLine(lines[i]);
        count = 0;
    }
}

namespace
{

// The first `count` characters' length in units: a surrogate pair is one character.
qsizetype CharactersLength(QStringView line, qsizetype count)
{
    qsizetype units = 0;
    for (; count > 0 && units < line.size(); --count) {
        // The size test keeps the look-ahead inside the line; a surrogate without its partner
        // counts as one character.
        const bool pair = line[units].isHighSurrogate() && units + 1 < line.size() &&
                          line[units + 1].isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return units;
}

} // namespace

QStringView StatisticsCut(QStringView line)
{
    // The first six characters go whatever they are, so a shorter line becomes empty. When all six
    // are digits the field may be longer: "123456 abc" has its blank at index 6, so the cut is 7
    // and "abc" is left. Digits with no blank after them keep the cut of six.
    qsizetype cut = CharactersLength(line, CountFieldWidth);
    // A count of 100,000 or more fills the field with digits and pushes its blank on.
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (line.size() > CountFieldWidth &&
        std::all_of(line.begin(), line.begin() + CountFieldWidth, isDigit)) {
        qsizetype end = CountFieldWidth;
        while (end < line.size() && isDigit(line[end]))
            ++end;
        if (end < line.size() && line[end] == QLatin1Char(' '))
            cut = end + 1;
    }
    return line.mid(std::min(cut, line.size()));
}

QString WithoutStatistics(const QString &line)
{
    return StatisticsCut(line).toString();
}

QStringList WithoutRepeats(const QStringList &lines)
{
    QStringList kept;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Only the line just before counts, so "a", "b", "a" keeps all three.
        if (i == 0 || lines.at(i) != lines.at(i - 1))
            kept.append(lines.at(i));
    }
    return kept;
}

void WriteWithoutRepeats(const LineViewList &lines, TextSink &sink)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == 0 || lines[i] != lines[i - 1])
            sink.appendLine(lines[i]);
    }
}

QStringView TrimmedStart(QStringView line)
{
    qsizetype first = 0;
    while (first < line.size() && IsTrimmed(line[first]))
        ++first;
    return line.mid(first);
}

QStringView TrimmedEnd(QStringView line)
{
    qsizetype last = line.size();
    while (last > 0 && IsTrimmed(line[last - 1]))
        --last;
    return line.left(last);
}

QString TrimStart(const QString &line)
{
    return TrimmedStart(line).toString();
}

QString TrimEnd(const QString &line)
{
    return TrimmedEnd(line).toString();
}

QString TrimBoth(const QString &line)
{
    return TrimStart(TrimEnd(line));
}

QString CollapseBlanks(const QString &line)
{
    QString result;
    CollapseBlanksInto(line, result);
    return result;
}

void CollapseBlanksInto(QStringView line, QString &out)
{
    // truncate keeps the capacity, so a caller can reuse one buffer for many lines. `line` must
    // not look into `out`, which is overwritten here.
    out.truncate(0);
    out.reserve(line.size());
    // Starting as if after a blank drops leading blanks, and the chop at the end removes the one
    // that may be left: "  a   b " gives "a b".
    bool previousIsBlank = true;
    for (const QChar c : line) {
        const bool isBlank = c == QLatin1Char(' ');
        if (!(isBlank && previousIsBlank))
            out.append(c);
        previousIsBlank = isBlank;
    }
    if (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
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

} // namespace lexivo
