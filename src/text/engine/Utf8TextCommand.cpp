#include "Utf8TextCommand.h"

#include "TextSplitting.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexivo
{

namespace
{

using Line = std::string_view;
using Lines = std::vector<Line>;

const std::size_t ChunkSize = 64 * 1024;
const std::size_t CountFieldWidth = 6;
const char32_t Cr = u'\r';
const char32_t Lf = u'\n';
const char32_t Blank = u' ';
// Stands for "no character" before a text's start and after its end.
const char32_t NoChar = 0xFFFFFFFF;

unsigned char ByteAt(Line text, std::size_t at)
{
    return static_cast<unsigned char>(text[at]);
}

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// What the input holds that decides whether a command may skip UTF-16.
struct Utf8Facts {
    bool valid = true;
    bool beyondBmp = false; // a four-byte sequence: a surrogate pair in UTF-16
    bool highBmp = false;   // U+E000 to U+FFFF: UTF-16 sorts these after the pairs
};

// Bytes of the sequence that `lead` starts, 0 when no valid sequence starts so.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Overlong forms, surrogates and code points past U+10FFFF are refused, as the
// decoder refuses them.
bool SecondByteAllowed(unsigned char lead, unsigned char second)
{
    switch (lead) {
    case 0xE0:
        return second >= 0xA0;
    case 0xED:
        return second < 0xA0;
    case 0xF0:
        return second >= 0x90;
    case 0xF4:
        return second < 0x90;
    default:
        return true;
    }
}

// Whether the eight bytes from `at` are all ASCII.
bool EightAscii(Line text, std::size_t at)
{
    std::uint64_t eight = 0;
    std::memcpy(&eight, text.data() + at, sizeof eight);
    return (eight & 0x8080808080808080ULL) == 0;
}

// Where the run of ASCII and two-byte sequences (all of Cyrillic) from `at`
// ends: at the end, or at a longer or broken sequence.
std::size_t ShortSequencesEnd(Line text, std::size_t at)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    while (at < size) {
        const unsigned char lead = bytes[at];
        if (lead < 0x80) {
            // Runs of ASCII go eight bytes at a time.
            if (at + sizeof(std::uint64_t) < size && bytes[at + 1] < 0x80 && EightAscii(text, at))
                at += sizeof(std::uint64_t);
            else
                ++at;
            continue;
        }
        if (lead < 0xC2 || lead > 0xDF || at + 1 == size || (bytes[at + 1] & 0xC0) != 0x80)
            return at;
        at += 2;
    }
    return at;
}

Utf8Facts Inspect(Line text)
{
    Utf8Facts facts;
    std::size_t at = ShortSequencesEnd(text, 0);
    while (at < text.size()) {
        const unsigned char lead = ByteAt(text, at);
        const std::size_t length = SequenceLength(lead);
        bool valid = length > 2 && text.size() - at >= length &&
                     SecondByteAllowed(lead, ByteAt(text, at + 1));
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = IsContinuation(ByteAt(text, at + k));
        if (!valid) {
            facts.valid = false;
            return facts;
        }
        facts.beyondBmp = facts.beyondBmp || length == 4;
        facts.highBmp = facts.highBmp || lead == 0xEE || lead == 0xEF;
        at = ShortSequencesEnd(text, at + length);
    }
    return facts;
}

// The code point whose sequence starts at `at` of valid UTF-8.
char32_t CodePointAt(Line text, std::size_t at)
{
    const unsigned char lead = ByteAt(text, at);
    const std::size_t length = SequenceLength(lead);
    if (length == 1)
        return lead;
    char32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
        code = (code << 6) | (ByteAt(text, at + k) & 0x3F);
    return code;
}

// Where the sequence ending just before `end` starts.
std::size_t SequenceStartBefore(Line text, std::size_t end)
{
    std::size_t start = end - 1;
    while (start > 0 && IsContinuation(ByteAt(text, start)))
        --start;
    return start;
}

// Length in UTF-16 units: a four-byte sequence is a pair.
std::size_t Utf16Length(Line line)
{
    std::size_t units = 0;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        units += (IsContinuation(byte) ? 0 : 1) + (byte >= 0xF0 ? 1 : 0);
    }
    return units;
}

// The lines between breaks (CR LF, a lone CR, a lone LF), as LineViews finds
// them in the editor text: a break at the very end starts no line.
class BreakFinder
{
public:
    explicit BreakFinder(Line text) : text_(text), nextCr_(find('\r', 0)), nextLf_(find('\n', 0)) {}
    // The next CR or LF at or after `from`, or the text's size.
    std::size_t next(std::size_t from)
    {
        if (nextCr_ < from)
            nextCr_ = find('\r', from);
        if (nextLf_ < from)
            nextLf_ = find('\n', from);
        return std::min(nextCr_, nextLf_);
    }
    // 2 for CR LF at `at`, else 1.
    std::size_t length(std::size_t at) const
    {
        return text_[at] == '\r' && at + 1 < text_.size() && text_[at + 1] == '\n' ? 2 : 1;
    }

private:
    std::size_t find(char byte, std::size_t from) const
    {
        const void *found = std::memchr(text_.data() + from, byte, text_.size() - from);
        return found ? std::size_t(static_cast<const char *>(found) - text_.data()) : text_.size();
    }

    Line text_;
    std::size_t nextCr_;
    std::size_t nextLf_;
};

// Calls `visit` with each line, in order, without gathering them.
template <typename Visit> void ForEachLine(Line text, Visit visit)
{
    BreakFinder breaks(text);
    std::size_t start = 0;
    for (std::size_t at = breaks.next(0); at < text.size(); at = breaks.next(start)) {
        visit(text.substr(start, at - start));
        start = at + breaks.length(at);
    }
    if (start < text.size())
        visit(text.substr(start));
}

// The lines gathered for the commands that reorder them, counted first so that
// the list is allocated once.
Lines SplitLines(Line text)
{
    std::size_t count = 0;
    ForEachLine(text, [&count](Line) { ++count; });
    Lines lines;
    lines.reserve(count);
    ForEachLine(text, [&lines](Line line) { lines.push_back(line); });
    return lines;
}

// Collects the output and hands it to the device in chunks.
class ByteOutput
{
public:
    explicit ByteOutput(QIODevice &device) : device_(device), buffer_(ChunkSize) {}
    ~ByteOutput() { flush(); }
    ByteOutput(const ByteOutput &) = delete;
    ByteOutput &operator=(const ByteOutput &) = delete;

    void append(Line bytes)
    {
        if (used_ + bytes.size() > ChunkSize)
            flush();
        if (bytes.size() >= ChunkSize) {
            device_.write(bytes.data(), qint64(bytes.size()));
            return;
        }
        std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    void appendLine(Line line)
    {
        if (used_ + line.size() >= ChunkSize) {
            append(line);
            append("\n");
            return;
        }
        std::memcpy(buffer_.data() + used_, line.data(), line.size());
        used_ += line.size();
        buffer_[used_++] = '\n';
    }

private:
    void flush()
    {
        if (used_ > 0)
            device_.write(buffer_.data(), qint64(used_));
        used_ = 0;
    }

    QIODevice &device_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

void WriteAll(const Lines &lines, ByteOutput &out)
{
    for (const Line line : lines)
        out.appendLine(line);
}

// The "%5i " field of a group: the count right-aligned in five places, then a
// blank; a wider count takes the room it needs.
void AppendCountField(ByteOutput &out, std::size_t count)
{
    std::array<char, 32> field{};
    std::size_t start = field.size() - 1;
    field[start] = ' ';
    do {
        field[--start] = char('0' + count % 10);
        count /= 10;
    } while (count > 0);
    while (field.size() - start < CountFieldWidth)
        field[--start] = ' ';
    out.append(Line(field.data() + start, field.size() - start));
}

// Runs of equal lines as they come: each run's line, once, with its count.
template <typename WriteRun> void ForEachRun(Line text, WriteRun writeRun)
{
    std::optional<Line> current;
    std::size_t count = 0;
    ForEachLine(text, [&](Line line) {
        if (current && line == *current) {
            ++count;
            return;
        }
        if (current)
            writeRun(*current, count);
        current = line;
        count = 1;
    });
    if (current)
        writeRun(*current, count);
}

void WriteGroups(Line text, ByteOutput &out)
{
    ForEachRun(text, [&out](Line line, std::size_t count) {
        AppendCountField(out, count);
        out.appendLine(line);
    });
}

void WriteWithoutRepeats(Line text, ByteOutput &out)
{
    ForEachRun(text, [&out](Line line, std::size_t) { out.appendLine(line); });
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// StatisticsCut: the first six characters go, or a count of six digits or more
// and its blank.
Line StatisticsCut(Line line)
{
    std::size_t cut = 0;
    for (std::size_t characters = 0; characters < CountFieldWidth && cut < line.size();
         ++characters)
        cut += SequenceLength(ByteAt(line, cut));
    if (line.size() > CountFieldWidth &&
        std::all_of(line.begin(), line.begin() + CountFieldWidth, IsDigit)) {
        std::size_t end = CountFieldWidth;
        while (end < line.size() && IsDigit(line[end]))
            ++end;
        if (end < line.size() && line[end] == ' ')
            cut = end + 1;
    }
    return line.substr(std::min(cut, line.size()));
}

bool IsTrimmed(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

Line TrimmedStart(Line line)
{
    std::size_t first = 0;
    while (first < line.size() && IsTrimmed(line[first]))
        ++first;
    return line.substr(first);
}

Line TrimmedEnd(Line line)
{
    std::size_t last = line.size();
    while (last > 0 && IsTrimmed(line[last - 1]))
        --last;
    return line.substr(0, last);
}

template <typename Transform> void WriteEachLine(Line text, ByteOutput &out, Transform transform)
{
    ForEachLine(text, [&](Line line) { out.appendLine(transform(line)); });
}

void WriteCollapsed(Line text, ByteOutput &out)
{
    std::string collapsed;
    ForEachLine(text, [&](Line line) {
        collapsed.clear();
        bool previousIsBlank = true;
        for (const char c : line) {
            const bool isBlank = c == ' ';
            if (!(isBlank && previousIsBlank))
                collapsed.push_back(c);
            previousIsBlank = isBlank;
        }
        if (!collapsed.empty() && collapsed.back() == ' ')
            collapsed.pop_back();
        out.appendLine(collapsed);
    });
}

void WriteNonEmpty(Line text, ByteOutput &out)
{
    ForEachLine(text, [&out](Line line) {
        if (!line.empty())
            out.appendLine(TrimmedEnd(line));
    });
}

void SortByLength(Lines &lines)
{
    std::vector<std::pair<std::size_t, Line>> keyed;
    keyed.reserve(lines.size());
    for (const Line line : lines)
        keyed.emplace_back(Utf16Length(line), line);
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = keyed[i].second;
}

// The last three UTF-16 units before a point of the editor text (CR LF breaks),
// which JoinWrappedLines looks back at to judge a break. Holds code points: the
// words are joined on bytes only when no code point needs two units.
class UnitsBehind
{
public:
    void pushSegment(Line segment)
    {
        std::array<char32_t, 3> last{};
        std::size_t count = 0;
        for (std::size_t end = segment.size(); end > 0 && count < last.size(); ++count) {
            end = SequenceStartBefore(segment, end);
            last[count] = CodePointAt(segment, end);
        }
        while (count > 0)
            push(last[--count]);
    }
    void pushBreak()
    {
        push(Cr);
        push(Lf);
    }
    // The last that is not a blank, a blank when all are, NoChar when fewer than
    // three units lie behind.
    char32_t lastNonBlank() const
    {
        if (count_ < units_.size())
            return NoChar;
        for (std::size_t i = units_.size(); i > 0; --i) {
            if (units_[i - 1] != Blank)
                return units_[i - 1];
        }
        return Blank;
    }

private:
    void push(char32_t unit)
    {
        units_[0] = units_[1];
        units_[1] = units_[2];
        units_[2] = unit;
        count_ = std::min(count_ + 1, units_.size());
    }

    std::array<char32_t, 3> units_{};
    std::size_t count_ = 0;
};

// What JoinWrappedLines sees after a break at `from`: the first of the next
// three units that is not a blank (CR for the next break), a blank when all
// three are, NoChar at the end of the text.
char32_t FirstNonBlankAfter(Line text, std::size_t from)
{
    if (from == text.size())
        return NoChar;
    for (std::size_t units = 0; units < 3 && from < text.size(); ++units, ++from) {
        const char c = text[from];
        if (c == '\r' || c == '\n')
            return Cr;
        if (c != ' ')
            return CodePointAt(text, from);
    }
    return Blank;
}

bool IsLower(char32_t c)
{
    return c != NoChar && ChangesWhenUpperCased(c);
}

bool HoldsTwoCharacters(const std::string &out)
{
    if (out.size() > 4)
        return true;
    const auto starts = std::count_if(out.begin(), out.end(), [](char c) {
        return !IsContinuation(static_cast<unsigned char>(c));
    });
    return starts >= 2;
}

// JoinWrappedLines' WriteBreak on bytes. `out` may have lost the words already
// split off; it then starts with a separator, and a break that gets past the
// first test follows a line holding a character that is not a blank, so `out`
// still holds the two characters looked back at.
void WriteBreak(std::string &out, char32_t before, char32_t after)
{
    const bool afterIsLower = IsLower(after);
    const bool sentenceEnd = before == u'.' || before == u'!' || before == u'?';
    if (before == Cr || before == Lf || (sentenceEnd && !afterIsLower)) {
        out.append("\r\n");
        return;
    }
    if (!HoldsTwoCharacters(out))
        return;
    const std::size_t last = out.size() - 1;
    if (afterIsLower && out.back() == '-' &&
        IsLower(CodePointAt(out, SequenceStartBefore(out, last)))) {
        out.pop_back();
        return;
    }
    if (out.back() != ' ')
        out.push_back(' ');
}

// Bytes that may start a word separator: the separators of ASCII, and the
// leads of U+0080..U+00FF and U+2000..U+2FFF, where the others lie.
using ByteTable = std::array<bool, 256>;

constexpr ByteTable SeparatorStarts()
{
    ByteTable starts{};
    for (const char c : std::string_view("\t\n\r !\"'()+,./:;<=>?[\\]{|}"))
        starts[static_cast<unsigned char>(c)] = true;
    starts[0xC2] = starts[0xC3] = starts[0xE2] = true;
    return starts;
}

constexpr ByteTable MaySeparate = SeparatorStarts();

// Bytes of the word separator starting at `at`, or 0.
std::size_t SeparatorLength(Line text, std::size_t at)
{
    const unsigned char lead = ByteAt(text, at);
    if (!MaySeparate[lead])
        return 0;
    if (lead < 0x80)
        return 1;
    return IsWordSeparator(QChar(char16_t(CodePointAt(text, at)))) ? SequenceLength(lead) : 0;
}

void WriteWordsOf(Line words, ByteOutput &out)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(words.data());
    std::size_t start = 0;
    std::size_t at = 0;
    while (at < words.size()) {
        if (!MaySeparate[bytes[at]]) {
            ++at;
            continue;
        }
        const std::size_t separator = SeparatorLength(words, at);
        if (separator == 0) {
            ++at;
            continue;
        }
        if (at > start)
            out.appendLine(words.substr(start, at - start));
        at += separator;
        start = at;
    }
    if (at > start)
        out.appendLine(words.substr(start, at - start));
}

// Writes the words of `joined` that end before its last separator and keeps the
// rest, from that separator on. The first `clear` bytes past its start are known
// to hold no separator, so that a word longer than a chunk is not scanned again
// at every break; `clear` then covers what was scanned.
void SplitOffWords(std::string &joined, std::size_t &clear, ByteOutput &out)
{
    const Line text(joined);
    std::size_t at = text.size();
    bool found = false;
    while (at > clear && !found) {
        at = SequenceStartBefore(text, at);
        found = at > 0 && SeparatorLength(text, at) > 0;
    }
    if (found) {
        WriteWordsOf(text.substr(0, at), out);
        joined.erase(0, at);
    }
    clear = joined.size();
}

// JoinWrappedLines on the input as it comes, every break counted as the CR LF
// that the editor text would hold, its words split off a chunk at a time so that
// the joined text is never held whole.
void WriteWords(Line text, ByteOutput &out)
{
    std::string joined;
    std::size_t clear = 0;
    UnitsBehind behind;
    BreakFinder breaks(text);
    std::size_t start = 0;
    for (std::size_t at = breaks.next(0); at < text.size(); at = breaks.next(start)) {
        const Line segment = text.substr(start, at - start);
        joined.append(segment);
        behind.pushSegment(segment);
        start = at + breaks.length(at);
        WriteBreak(joined, behind.lastNonBlank(), FirstNonBlankAfter(text, start));
        behind.pushBreak();
        // A hyphen taken back may leave the scanned part shorter.
        clear = std::min(clear, joined.size());
        if (joined.size() >= clear + ChunkSize)
            SplitOffWords(joined, clear, out);
    }
    joined.append(text.substr(start));
    WriteWordsOf(joined, out);
}

bool RunsOnBytes(TextCommand command, const Utf8Facts &facts)
{
    switch (command) {
    case TextCommand::Sort:
    case TextCommand::SortLength:
        return !(facts.beyondBmp && facts.highBmp);
    case TextCommand::Words:
        return !facts.beyondBmp;
    case TextCommand::Reverse:
    case TextCommand::Group:
    case TextCommand::Ungroup:
    case TextCommand::Dedupe:
    case TextCommand::TrimStart:
    case TextCommand::TrimEnd:
    case TextCommand::Trim:
    case TextCommand::Collapse:
    case TextCommand::DropEmpty:
        return true;
    default:
        return false;
    }
}

// The commands that reorder lines gather them first.
void WriteReordered(TextCommand command, Line text, ByteOutput &out)
{
    Lines lines = SplitLines(text);
    if (command == TextCommand::Sort)
        std::sort(lines.begin(), lines.end());
    else if (command == TextCommand::SortLength)
        SortByLength(lines);
    else
        std::reverse(lines.begin(), lines.end());
    WriteAll(lines, out);
}

void WriteLineCommand(TextCommand command, Line text, ByteOutput &out)
{
    switch (command) {
    case TextCommand::Sort:
    case TextCommand::SortLength:
    case TextCommand::Reverse:
        return WriteReordered(command, text, out);
    case TextCommand::Group:
        return WriteGroups(text, out);
    case TextCommand::Ungroup:
        return WriteEachLine(text, out, StatisticsCut);
    case TextCommand::Dedupe:
        return WriteWithoutRepeats(text, out);
    case TextCommand::TrimStart:
        return WriteEachLine(text, out, TrimmedStart);
    case TextCommand::TrimEnd:
        return WriteEachLine(text, out, TrimmedEnd);
    case TextCommand::Trim:
        return WriteEachLine(text, out, [](Line line) { return TrimmedStart(TrimmedEnd(line)); });
    case TextCommand::Collapse:
        return WriteCollapsed(text, out);
    default:
        return WriteNonEmpty(text, out);
    }
}

} // namespace

bool WriteTextCommandOnUtf8(TextCommand command, QByteArrayView input, QIODevice &out)
{
    Line text(input.data(), std::size_t(input.size()));
    // The decoder drops one byte-order mark at the start.
    const Line byteOrderMark("\xEF\xBB\xBF");
    if (text.substr(0, byteOrderMark.size()) == byteOrderMark)
        text.remove_prefix(byteOrderMark.size());
    const Utf8Facts facts = Inspect(text);
    if (!facts.valid || !RunsOnBytes(command, facts))
        return false;
    ByteOutput output(out);
    if (command == TextCommand::Words)
        WriteWords(text, output);
    else
        WriteLineCommand(command, text, output);
    return true;
}

} // namespace lexivo
