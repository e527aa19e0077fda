#include "TextSplitting.h"

#include <algorithm>
#include <array>
#include <vector>

namespace lexivo
{

namespace
{

const char16_t Cr = 0x000D;
const char16_t Lf = 0x000A;
const char16_t Blank = 0x0020;
const QLatin1String LineBreak("\r\n");
// Stands for "no character" where a text has none to offer (before its start,
// after its end).
const int NoChar = -1;

using SeparatorTable = std::array<bool, 256>;

constexpr SeparatorTable MakeSeparatorTable()
{
    SeparatorTable table{};
    const char16_t separators[] = {0x0009, 0x000A, 0x000D, 0x0020, 0x0021, 0x0022, 0x0027,
                                   0x0028, 0x0029, 0x002B, 0x002C, 0x002E, 0x002F, 0x003A,
                                   0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x005B, 0x005C,
                                   0x005D, 0x007B, 0x007C, 0x007D, 0x00AB, 0x00BB};
    for (const char16_t c : separators)
        table[c] = true;
    return table;
}

constexpr SeparatorTable Separators = MakeSeparatorTable();

bool IsSeparator(char16_t u)
{
    if (u < 256)
        return Separators[u];
    return u == 0x201C || u == 0x201D || u == 0x2026 || u == 0x2014;
}

bool IsSentenceEnd(char16_t c)
{
    return c == u'.' || c == u'!' || c == u'?';
}

bool IsVowel(char16_t c)
{
    switch (c) {
    case 0x0430:
    case 0x0435:
    case 0x0451:
    case 0x0438:
    case 0x043E:
    case 0x0443:
    case 0x044B:
    case 0x044D:
    case 0x044E:
    case 0x044F:
    case 0x0410:
    case 0x0415:
    case 0x0401:
    case 0x0418:
    case 0x041E:
    case 0x0423:
    case 0x042B:
    case 0x042D:
    case 0x042E:
    case 0x042F:
        return true;
    default:
        return false;
    }
}

bool IsSign(char16_t u)
{
    return u == 0x044C || u == 0x044A || u == 0x042C || u == 0x042A;
}

// Characters from U+0000 to U+0020 at both ends go; tabs and control characters too.
QStringView TrimControls(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 0x20)
        ++first;
    while (last > first && text[last - 1].unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}

bool ChangesWhenUpperCased(int c)
{
    return c != NoChar && lexivo::ChangesWhenUpperCased(char32_t(c));
}

// The code point that ends just before `end` (a pair read whole), or NoChar.
int CodePointBefore(QStringView text, qsizetype end)
{
    if (end <= 0)
        return NoChar;
    const QChar last = text[end - 1];
    if (last.isLowSurrogate() && end >= 2 && text[end - 2].isHighSurrogate())
        return int(QChar::surrogateToUcs4(text[end - 2], last));
    return last.unicode();
}

// At least two characters, a surrogate pair counting as one.
bool HoldsTwoCharacters(QStringView text)
{
    return text.size() > 2 ||
           (text.size() == 2 && !(text[0].isHighSurrogate() && text[1].isLowSurrogate()));
}

// The last character of `text` that is not a blank; a blank when all are; NoChar
// for an empty text.
int LastNonBlank(QStringView text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i] != Blank)
            return CodePointBefore(text, i + 1);
    }
    return text.isEmpty() ? NoChar : Blank;
}

// Looks at the first `limit` units, reading a surrogate pair whole even where its
// second half lies past them.
int FirstNonBlank(QStringView text, qsizetype limit)
{
    for (qsizetype i = 0; i < std::min(limit, text.size()); ++i) {
        if (text[i] == QChar(Blank))
            continue;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            return int(QChar::surrogateToUcs4(text[i], text[i + 1]));
        return text[i].unicode();
    }
    return text.isEmpty() ? NoChar : Blank;
}

int FirstNonBlank(QStringView text)
{
    return FirstNonBlank(text, text.size());
}

QString CharText(int c)
{
    if (c == NoChar)
        return QString();
    const char32_t code = char32_t(c);
    return QString::fromUcs4(&code, 1);
}

// What a line break of wrapped prose turns into, judged by the last non-blank
// character before it and the first one after it.
void WriteBreak(QString &out, int before, int after)
{
    const bool afterIsLower = ChangesWhenUpperCased(after);
    if (before == Cr || before == Lf) {
        out.append(LineBreak);
        return;
    }
    if (before != NoChar && IsSentenceEnd(char16_t(before)) && !afterIsLower) {
        out.append(LineBreak);
        return;
    }
    if (!HoldsTwoCharacters(out))
        return;
    if (afterIsLower && out.back() == u'-' &&
        ChangesWhenUpperCased(CodePointBefore(out, out.size() - 1))) {
        out.chop(1);
        return;
    }
    if (out.back() != Blank)
        out.append(QChar(Blank));
}

// Room that the words of one text share while they are cut: where each character
// of the word starts (a surrogate pair is one character) and which are vowels.
struct SyllableScratch {
    std::vector<qsizetype> starts;
    std::vector<qsizetype> vowels;
};

// Index of the last character of the syllable that ends between the vowels at
// `vowel` and `nextVowel` (0-based character indexes into `word`).
qsizetype SyllableEnd(QStringView word, const std::vector<qsizetype> &starts, qsizetype vowel,
                      qsizetype nextVowel)
{
    const qsizetype consonants = nextVowel - vowel - 1;
    const auto signAt = [&](qsizetype k) { return IsSign(word[starts[vowel + k]].unicode()); };
    switch (consonants) {
    case 0:
    case 1:
        return vowel;
    case 2:
        return vowel + (signAt(2) ? 2 : 1);
    case 3:
        return vowel + (signAt(3) ? 3 : 2);
    case 4:
        return vowel + (signAt(4) ? 4 : signAt(3) ? 3 : 2);
    case 5:
        return vowel + (signAt(5) ? 5 : signAt(4) ? 4 : 3);
    default:
        return vowel + 3;
    }
}

void VisitWordSyllables(QStringView word, SyllableScratch &scratch, const ItemVisitor &visit)
{
    std::vector<qsizetype> &starts = scratch.starts;
    std::vector<qsizetype> &vowels = scratch.vowels;
    starts.clear();
    vowels.clear();
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i].isLowSurrogate() && i > 0 && word[i - 1].isHighSurrogate())
            continue;
        if (IsVowel(word[i].unicode()))
            vowels.push_back(qsizetype(starts.size()));
        starts.push_back(i);
    }
    starts.push_back(word.size());
    if (vowels.size() < 2) {
        visit(word);
        return;
    }
    qsizetype from = 0;
    for (std::size_t i = 0; i + 1 < vowels.size(); ++i) {
        const qsizetype end = SyllableEnd(word, starts, vowels[i], vowels[i + 1]);
        visit(word.mid(starts[from], starts[end + 1] - starts[from]));
        from = end + 1;
    }
    visit(word.mid(starts[from]));
}

// Calls `addWord` for every maximal run of non-separators, in text order.
template <typename AddWord> void ForEachWord(QStringView text, AddWord addWord)
{
    const char16_t *data = text.utf16();
    const qsizetype length = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= length; ++i) {
        if (i < length && !IsSeparator(data[i]))
            continue;
        if (i > start)
            addWord(text.mid(start, i - start));
        start = i + 1;
    }
}

int FillList(QStringList &list, void (*split)(QStringView, const ItemVisitor &), QStringView text)
{
    list.clear();
    split(text, [&list](QStringView item) { list.append(item.toString()); });
    return int(list.size());
}

} // namespace

// ASCII and Cyrillic, where full and simple mappings agree, are answered without
// a string.
bool ChangesWhenUpperCased(char32_t c)
{
    if (c < 0x80)
        return c >= u'a' && c <= u'z';
    if (c >= 0x0400 && c <= 0x04FF)
        return QChar::toUpper(c) != c;
    const QString text = QString::fromUcs4(&c, 1);
    return text.toUpper() != text;
}

bool IsWordSeparator(QChar c)
{
    return IsSeparator(c.unicode());
}

QString LastNonBlankChar(const QString &text)
{
    return CharText(LastNonBlank(text));
}

QString FirstNonBlankChar(const QString &text)
{
    return CharText(FirstNonBlank(text));
}

QString JoinWrappedLines(QStringView text)
{
    QString out;
    out.reserve(text.size() + 1);
    const qsizetype length = text.size();
    qsizetype i = 0;
    while (i < length) {
        qsizetype run = i;
        while (run < length && text[run] != QChar(Cr) && text[run] != QChar(Lf))
            ++run;
        out.append(text.mid(i, run - i));
        i = run;
        if (i == length)
            break;
        // A lone CR or LF is a break of its own; CR LF is one break of two characters.
        const qsizetype breakLength =
            (text[i] == QChar(Cr) && i + 1 < length && text[i + 1] == QChar(Lf)) ? 2 : 1;
        const int before = i >= 3 ? LastNonBlank(text.mid(i - 3, 3)) : NoChar;
        const qsizetype next = i + breakLength;
        WriteBreak(out, before,
                   FirstNonBlank(text.mid(next, std::min<qsizetype>(4, length - next)), 3));
        i = next;
    }
    return out;
}

void VisitSentences(QStringView text, const ItemVisitor &visit)
{
    QString sentence;
    bool previousIsBlank = false;
    for (QChar c : text) {
        if (c == u'\t')
            c = QChar(Blank);
        else if (c == QChar(Cr))
            c = QChar(Lf);
        if (IsSentenceEnd(c.unicode())) {
            if (!sentence.isEmpty()) {
                sentence.append(c);
                visit(TrimControls(sentence));
                sentence.truncate(0);
            }
            // The mark has been used up or dropped: nothing counts as the previous character.
            previousIsBlank = false;
            continue;
        }
        if (c == QChar(Lf))
            c = QChar(Blank);
        const bool isBlank = c == QChar(Blank);
        if (!(isBlank && previousIsBlank))
            sentence.append(c);
        previousIsBlank = isBlank;
    }
    if (!sentence.isEmpty())
        visit(TrimControls(sentence));
}

void VisitWords(QStringView text, const ItemVisitor &visit)
{
    ForEachWord(text, visit);
}

void VisitSyllables(QStringView text, const ItemVisitor &visit)
{
    SyllableScratch scratch;
    ForEachWord(text, [&](QStringView word) { VisitWordSyllables(word, scratch, visit); });
}

int SplitIntoSentences(const QString &text, QStringList &list)
{
    return FillList(list, VisitSentences, text);
}

int SplitIntoWords(const QString &text, QStringList &list)
{
    return FillList(list, VisitWords, text);
}

int SplitIntoSyllables(const QString &text, QStringList &list)
{
    return FillList(list, VisitSyllables, text);
}

QString ListText(const QStringList &list)
{
    qsizetype size = 0;
    for (const QString &item : list)
        size += item.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString &item : list) {
        text.append(item);
        text.append(LineBreak);
    }
    return text;
}

} // namespace lexivo
