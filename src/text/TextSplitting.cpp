/*
 * Cuts text into words, sentences or syllables and joins the lines of wrapped prose. ForEachWord
 * walks the text with IsWordSeparator and serves both the word and the syllable splitter, which
 * pass it a callback that fills their list. JoinWrappedLines copies ordinary characters and leaves
 * line breaks to WriteBreak, which weighs the text around the break and the output so far. The
 * three splitters clear the caller's list first and return its new size.
 */
#include "TextSplitting.h"

#include <array>
#include <vector>

namespace
{

const QChar Cr(0x000D);
const QChar Lf(0x000A);
const QChar Blank(0x0020);
const QLatin1String LineBreak("\r\n");

using SeparatorTable = std::array<bool, 256>;

// Indexed by character code, so every entry must be below 256; the initialiser leaves the others
// false. U+002D is not listed, which keeps a hyphenated word in one piece.
SeparatorTable MakeSeparatorTable()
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

bool IsSentenceEnd(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?');
}

// Cyrillic letters only, in both cases. Latin letters fall to the default, so AddSyllables leaves
// a Latin word whole.
bool IsVowel(QChar c)
{
    switch (c.unicode()) {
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

bool IsSign(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x044C || u == 0x044A || u == 0x042C || u == 0x042A;
}

// Characters from U+0000 to U+0020 at both ends go; tabs and control characters too.
QString TrimControls(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}

bool ChangesWhenUpperCased(const QString &text)
{
    return text.toUpper() != text;
}

// What a line break of wrapped prose turns into, judged by the last non-blank
// character before it and the first one after it.
void WriteBreak(QString &out, const QString &before, const QString &after)
{
    const bool afterIsLower = ChangesWhenUpperCased(after);
    // A break right after another one, blanks aside, is kept. For "abc", LF, LF, "def" the first
    // break sees c before it and adds a blank; the second sees LF and writes CR LF, giving "abc ",
    // CR LF, "def".
    if (before == QString(Cr) || before == QString(Lf)) {
        out.append(LineBreak);
        return;
    }
    if (before.size() == 1 && IsSentenceEnd(before.at(0)) && !afterIsLower) {
        out.append(LineBreak);
        return;
    }
    if (out.size() < 2)
        return;
    // A word split by a hyphen is put back together: "exam-", break, "ple" gives "example". Before
    // a capital or a digit the hyphen stays and a blank follows it.
    if (afterIsLower && out.back() == QLatin1Char('-') &&
        ChangesWhenUpperCased(QString(out.at(out.size() - 2)))) {
        out.chop(1);
        return;
    }
    if (out.back() != Blank)
        out.append(Blank);
}

// Index of the last character of the syllable that ends between the vowels at
// `vowel` and `nextVowel` (0-based indexes into `word`).
qsizetype SyllableEnd(const QString &word, qsizetype vowel, qsizetype nextVowel)
{
    // Signs are counted among the consonants. In "банка" the vowels are at 1 and 4, so 2
    // consonants give end 2: "бан", "ка". In "письмо" they are at 1 and 5; the third letter
    // between them is no sign, so the end is 3: "пись", "мо". The end is below `nextVowel` in
    // every case.
    const qsizetype consonants = nextVowel - vowel - 1;
    const auto signAt = [&](qsizetype k) { return IsSign(word.at(vowel + k)); };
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

void AddSyllables(const QString &word, QStringList &list)
{
    std::vector<qsizetype> vowels;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (IsVowel(word.at(i)))
            vowels.push_back(i);
    }
    if (vowels.size() < 2) {
        list.append(word);
        return;
    }
    // As each end lies before the next vowel, a piece holds exactly one vowel, and the pieces
    // joined give the word again.
    qsizetype from = 0;
    for (std::size_t i = 0; i + 1 < vowels.size(); ++i) {
        const qsizetype end = SyllableEnd(word, vowels[i], vowels[i + 1]);
        list.append(word.mid(from, end - from + 1));
        from = end + 1;
    }
    list.append(word.mid(from));
}

// Calls `addWord` for every maximal run of non-separators, in text order.
template <typename AddWord> void ForEachWord(const QString &text, AddWord addWord)
{
    qsizetype start = 0;
    const qsizetype length = text.size();
    // The extra round at i == length acts as a closing separator, so a word at the very end is
    // reported. Separators in a row leave i == start and yield no word.
    for (qsizetype i = 0; i <= length; ++i) {
        if (i < length && !IsWordSeparator(text.at(i)))
            continue;
        if (i > start)
            addWord(text.mid(start, i - start));
        start = i + 1;
    }
}

} // namespace

bool IsWordSeparator(QChar c)
{
    static const SeparatorTable table = MakeSeparatorTable();
    const char16_t u = c.unicode();
    if (u < 256)
        return table[u];
    return u == 0x201C || u == 0x201D || u == 0x2026 || u == 0x2014;
}

// Only U+0020 is skipped, so a CR or LF can be the answer, which is how WriteBreak notices an
// earlier break. Blanks alone give one blank, an empty text an empty string.
QString LastNonBlankChar(const QString &text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text.at(i) != Blank)
            return QString(text.at(i));
    }
    return text.isEmpty() ? QString() : QString(Blank);
}

QString FirstNonBlankChar(const QString &text)
{
    for (const QChar c : text) {
        if (c != Blank)
            return QString(c);
    }
    return text.isEmpty() ? QString() : QString(Blank);
}

QString JoinWrappedLines(const QString &text)
{
    QString out;
    out.reserve(text.size() + 1);
    const qsizetype length = text.size();
    qsizetype i = 0;
    while (i < length) {
        const QChar c = text.at(i);
        if (c != Cr && c != Lf) {
            out.append(c);
            ++i;
            continue;
        }
        // A lone CR or LF is a break of its own; CR LF is one break of two characters.
        const qsizetype breakLength = (c == Cr && i + 1 < length && text.at(i + 1) == Lf) ? 2 : 1;
        // Looks at the source, since earlier breaks may be gone from the output. A break within
        // the first three characters gets an empty `before`, which meets neither rule that keeps a
        // break.
        const QString before = i >= 3 ? LastNonBlankChar(text.mid(i - 3, 3)) : QString();
        WriteBreak(out, before, FirstNonBlankChar(text.mid(i + breakLength, 3)));
        i += breakLength;
    }
    return out;
}

int SplitIntoSentences(const QString &text, QStringList &list)
{
    list.clear();
    QString sentence;
    bool previousIsBlank = false;
    for (QChar c : text) {
        // A CR LF pair thus ends up as two blanks, of which the blank test below keeps one.
        if (c == QLatin1Char('\t'))
            c = Blank;
        else if (c == Cr)
            c = Lf;
        if (IsSentenceEnd(c)) {
            // Only the first of several marks is kept: "What?! Yes." gives "What?" and "Yes.", as
            // the sentence is empty when "!" comes.
            if (!sentence.isEmpty()) {
                sentence.append(c);
                list.append(TrimControls(sentence));
                sentence.clear();
            }
            // The mark has been used up or dropped: nothing counts as the previous character.
            previousIsBlank = false;
            continue;
        }
        if (c == Lf)
            c = Blank;
        const bool isBlank = c == Blank;
        if (!(isBlank && previousIsBlank))
            sentence.append(c);
        previousIsBlank = isBlank;
    }
    if (!sentence.isEmpty())
        list.append(TrimControls(sentence));
    return int(list.size());
}

int SplitIntoWords(const QString &text, QStringList &list)
{
    list.clear();
    ForEachWord(text, [&list](const QString &word) { list.append(word); });
    return int(list.size());
}

int SplitIntoSyllables(const QString &text, QStringList &list)
{
    list.clear();
    ForEachWord(text, [&list](const QString &word) { AddSyllables(word, list); });
    return int(list.size());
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
