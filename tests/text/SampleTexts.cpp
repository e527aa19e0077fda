/*
 * Generates Russian-looking word lists and prose from a seed, so that the same seed gives the same
 * bytes. Letters are drawn into syllables, syllables into words, and words into sorted entries or
 * wrapped sentences. One Random is passed by reference through all of it, so adding, removing or
 * reordering a single draw changes everything generated after it. Text is built as UTF-16 and
 * converted to UTF-8 at the end.
 */
#include "SampleTexts.h"

#include <QString>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace lexivo
{

namespace
{

// SplitMix64: tiny, and the same on every platform and library version.
class Random
{
public:
    explicit Random(quint64 seed) : state_(seed) {}

    // The arithmetic relies on unsigned overflow wrapping around.
    quint64 next()
    {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // 0 .. n-1
    int below(int n) { return int(next() % quint64(n)); }
    // True with a chance of `per1000` in a thousand.
    bool chance(int per1000) { return below(1000) < per1000; }

    template <std::size_t N> char16_t pick(const char16_t (&letters)[N])
    {
        return letters[below(int(N - 1))]; // N counts the terminating zero
    }

private:
    quint64 state_;
};

const char16_t Consonants[] = u"бвгджзйклмнпрстфхцчшщ";
const char16_t Frequent[] = u"нтсрвлкмдп";
// Repeated letters weight the draw: а, е, и and о each stand three times among the 20, ё only
// once.
const char16_t Vowels[] = u"аеёиоуыэюяаеиоаеиоуя";
const char16_t Latin[] = u"abcdefghijklmnopqrstuvwxyz";

std::u16string Syllable(Random &random)
{
    std::u16string syllable;
    // 15% of syllables start with the vowel; of the rest a fifth get two consonants, so 17% have
    // two and 68% have one.
    const int onset = random.chance(150) ? 0 : random.chance(200) ? 2 : 1;
    for (int i = 0; i < onset; ++i)
        syllable += random.chance(600) ? random.pick(Frequent) : random.pick(Consonants);
    syllable += random.pick(Vowels);
    if (random.chance(250))
        syllable += random.pick(Frequent);
    if (random.chance(40))
        syllable += random.chance(800) ? u'ь' : u'ъ';
    return syllable;
}

std::u16string RussianWord(Random &random)
{
    std::u16string word;
    // One to four syllables, with two more in a fifth of the words, so six at most.
    const int syllables = 1 + random.below(4) + (random.chance(200) ? 2 : 0);
    for (int i = 0; i < syllables; ++i)
        word += Syllable(random);
    if (random.chance(30))
        word += random.chance(500) ? u"-то" : u"-нибудь";
    return word;
}

std::u16string LatinWord(Random &random)
{
    std::u16string word;
    const int length = 2 + random.below(8);
    for (int i = 0; i < length; ++i)
        word += random.pick(Latin);
    return word;
}

std::u16string Number(Random &random)
{
    // The first digit is 1 to 9, so a number never starts with zero; up to three more digits
    // follow, and sometimes a decimal comma with one digit.
    std::u16string number = std::u16string(1, char16_t(u'1' + random.below(9)));
    const int digits = random.below(4);
    for (int i = 0; i < digits; ++i)
        number += char16_t(u'0' + random.below(10));
    if (random.chance(200))
        number += u"," + std::u16string(1, char16_t(u'0' + random.below(10)));
    return number;
}

// Small and capital letters lie 32 apart in both alphabets, as а (U+0430) and А (U+0410). The
// letter ё lies outside that run and needs its own case. Other characters pass through unchanged.
char16_t Capital(char16_t c)
{
    if (c >= u'а' && c <= u'я')
        return char16_t(c - 32);
    if (c == u'ё')
        return u'Ё';
    if (c >= u'a' && c <= u'z')
        return char16_t(c - 32);
    return c;
}

char16_t Small(char16_t c)
{
    if (c >= u'А' && c <= u'Я')
        return char16_t(c + 32);
    if (c == u'Ё')
        return u'ё';
    if (c >= u'A' && c <= u'Z')
        return char16_t(c + 32);
    return c;
}

std::u16string Capitalised(std::u16string word)
{
    if (!word.empty())
        word[0] = Capital(word[0]);
    return word;
}

std::u16string AllCapitals(std::u16string word)
{
    std::transform(word.begin(), word.end(), word.begin(), Capital);
    return word;
}

std::u16string Folded(std::u16string word)
{
    std::transform(word.begin(), word.end(), word.begin(), Small);
    return word;
}

std::u16string DictionaryEntry(Random &random)
{
    // The limits are cumulative, out of a thousand: 100 capitalised words, 10 Latin, 5 numbers, 3
    // abbreviations of at most four letters, and 882 plain words.
    const int kind = random.below(1000);
    if (kind < 100)
        return Capitalised(RussianWord(random));
    if (kind < 110)
        return LatinWord(random);
    if (kind < 115)
        return Number(random);
    if (kind < 118)
        return AllCapitals(RussianWord(random).substr(0, 4));
    return RussianWord(random);
}

QByteArray Utf8(const std::u16string &text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size())).toUtf8();
}

// Builds wrapped prose line by line, choosing each line's break at random.
class ProseWriter
{
public:
    explicit ProseWriter(Random &random) : random_(random) {}

    void word(std::u16string word)
    {
        // A new limit of 50 to 79 characters is drawn for each word, which makes the right edge
        // ragged. The 1 added below counts the space before the word.
        const std::size_t width = 50 + std::size_t(random_.below(30));
        if (lineLength_ > 0 && lineLength_ + 1 + word.size() > width) {
            // The length test keeps the argument of below() positive. A word of 7 characters is
            // cut after 2 to 4, so at least three are left for the next line.
            if (word.size() > 6 && random_.chance(150)) {
                // Hyphenated across the break, as typeset text often is.
                const std::size_t cut = 2 + std::size_t(random_.below(int(word.size()) - 4));
                append(u" " + word.substr(0, cut) + u"-");
                word = word.substr(cut);
            }
            lineBreak();
        } else if (lineLength_ > 0) {
            append(random_.chance(10) ? u"  " : u" ");
        }
        append(word);
    }

    // Two breaks leave a line between paragraphs that is empty or holds only blanks. The next
    // paragraph may open with a tab.
    void paragraph()
    {
        lineBreak();
        if (random_.chance(300))
            append(random_.chance(500) ? u"  " : u"\t");
        lineBreak();
        if (random_.chance(200))
            append(u"\t");
    }

    qsizetype bytes() const { return bytes_; }
    const std::u16string &text() const { return text_; }

private:
    void append(const std::u16string &piece)
    {
        text_ += piece;
        lineLength_ += piece.size();
        // Counts the UTF-8 size as text is added, so that Prose() can test the length without
        // converting. Cyrillic letters take two bytes, while the dash and the ellipsis take three.
        // No surrogate pairs are produced, so each unit is a whole character.
        for (const char16_t c : piece)
            bytes_ += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    }

    void lineBreak()
    {
        if (random_.chance(40))
            append(u" ");
        const int style = random_.below(10);
        // Line endings are mixed on purpose within one text: 40% CRLF, 40% LF and 20% a lone CR.
        append(style < 4 ? u"\r\n" : style < 8 ? u"\n" : u"\r");
        // The reset must follow append(), which has just counted the break itself as part of the
        // line.
        lineLength_ = 0;
    }

    Random &random_;
    std::u16string text_;
    std::size_t lineLength_ = 0;
    qsizetype bytes_ = 0;
};

std::u16string SentenceEnd(Random &random)
{
    const int kind = random.below(100);
    if (kind < 70)
        return u".";
    if (kind < 80)
        return u"!";
    if (kind < 90)
        return u"?";
    if (kind < 94)
        return u"...";
    if (kind < 97)
        return u"?!";
    return u"…";
}

std::u16string ProseWord(Random &random)
{
    const int kind = random.below(1000);
    if (kind < 20)
        return Number(random);
    if (kind < 30)
        return LatinWord(random);
    if (kind < 35)
        return AllCapitals(RussianWord(random));
    if (kind < 60)
        return Capitalised(RussianWord(random));
    return RussianWord(random);
}

void Sentence(ProseWriter &writer, Random &random)
{
    const int words = 2 + random.below(16);
    bool quoted = false;
    for (int i = 0; i < words; ++i) {
        std::u16string word = ProseWord(random);
        // Capitalising comes before any quote or bracket is added, because only the first
        // character is changed.
        if (i == 0)
            word = Capitalised(word);
        // A quote never opens on the last word, and one still open there is closed before the
        // final punctuation. The closing mark is drawn separately, so it may differ in style from
        // the opening one.
        if (!quoted && i + 1 < words && random.chance(20)) {
            word = (random.chance(700) ? u"«" : u"\"") + word;
            quoted = true;
        } else if (quoted && random.chance(300)) {
            word += random.chance(700) ? u"»" : u"\"";
            quoted = false;
        }
        if (i + 1 == words) {
            word += quoted ? u"»" + SentenceEnd(random) : SentenceEnd(random);
        } else {
            const int mark = random.below(1000);
            if (mark < 100)
                word += u",";
            else if (mark < 110)
                word += u";";
            else if (mark < 118)
                word += u":";
            else if (mark < 140)
                word += u" —";
            else if (mark < 145)
                word = u"(" + word + u")";
        }
        writer.word(word);
    }
}

} // namespace

namespace SampleTexts
{

QByteArray WordList(int lines, quint64 seed)
{
    Random random(seed);
    // Pairs of (case-folded key, word): a dictionary's order, not the ordinal one.
    std::vector<std::pair<std::u16string, std::u16string>> entries;
    entries.reserve(std::size_t(lines));
    for (int i = 0; i < lines; ++i) {
        std::u16string word = DictionaryEntry(random);
        // std::move only casts here. The word is moved inside emplace_back, after Folded() has
        // taken its copy, so the order of the arguments does not matter.
        entries.emplace_back(Folded(word), std::move(word));
    }
    // Keys compare by code unit, so ё (U+0451) sorts after я (U+044F). A stable sort keeps words
    // with equal keys in the order they were generated.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::u16string text;
    for (auto &[key, word] : entries) {
        // Oddities are added after sorting, so they do not move an entry: about two in a thousand
        // gain a trailing space, one a leading tab, and one becomes an empty line.
        const int oddity = random.below(1000);
        if (oddity < 2)
            word += u" ";
        else if (oddity < 3)
            word = u"\t" + word;
        else if (oddity < 4)
            word.clear();
        text += word;
        text += u'\n';
    }
    return Utf8(text);
}

QByteArray Prose(qsizetype bytes, quint64 seed)
{
    Random random(seed);
    ProseWriter writer(random);
    // The size is checked only between sentences, so the text ends on a whole sentence or a
    // paragraph break and usually runs somewhat past `bytes`. A size of zero gives an empty text.
    while (writer.bytes() < bytes) {
        Sentence(writer, random);
        if (random.chance(80))
            writer.paragraph();
    }
    return Utf8(writer.text());
}

} // namespace SampleTexts

} // namespace lexivo
