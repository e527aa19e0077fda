/*
 * Pins the text rules behind the splitting functions with tables of short samples: which
 * characters separate words, how wrapped lines are joined, and where sentences, words and
 * syllables end. Text and Items turn the compact table notation into real input and expected
 * lists. The splitters fill a list passed by the caller and return its size, so their tests start
 * from a list with a stale item and check both.
 */
#include "TextSplitting.h"

#include <QTest>

using namespace lexivo;

namespace
{

// ⏎ in the tables stands for one CR LF pair, | separates the items of a list.
QString Text(QString sample)
{
    return sample.replace(QStringLiteral("⏎"), QStringLiteral("\r\n"));
}

// Splitting an empty string would give one empty item, so it is mapped to an empty list. A table
// therefore can't express a list of one empty item, which is why blankTextIsOneEmptySentence
// stands apart.
QStringList Items(const QString &items)
{
    return items.isEmpty() ? QStringList() : items.split(QLatin1Char('|'));
}

} // namespace

class TestTextSplitting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void separators_data();
    void separators();
    void nonBlankChars_data();
    void nonBlankChars();
    void joinWrappedLines_data();
    void joinWrappedLines();
    void sentences_data();
    void sentences();
    void blankTextIsOneEmptySentence();
    void words_data();
    void words();
    void syllables_data();
    void syllables();
    void longWordHasNoVowelLimit();
    void listText();
};

void TestTextSplitting::separators_data()
{
    QTest::addColumn<QString>("characters");
    QTest::addColumn<bool>("separator");
    // The em dash is a separator, while the hyphen and the en dash in the next row belong to
    // words.
    QTest::newRow("the 31 separators")
        << QStringLiteral("\t\n\r !\"'()+,./:;<=>?[\\]{|}«»“”—…") << true;
    QTest::newRow("word characters")
        << QStringLiteral("-–_09azAZаяАЯёЁ#$%&*@^`~\u00A0\u2019") << false;
}

void TestTextSplitting::separators()
{
    QFETCH(QString, characters);
    QFETCH(bool, separator);
    // The count guards the sample itself: a character lost in editing would otherwise go
    // unnoticed.
    if (separator)
        QCOMPARE(characters.size(), 31);
    // A failure names the character by its hexadecimal code, since several of them are invisible
    // when printed.
    for (const QChar c : characters)
        QVERIFY2(IsWordSeparator(c) == separator, qPrintable(QString::number(c.unicode(), 16)));
}

void TestTextSplitting::nonBlankChars_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("empty") << QString() << QString() << QString();
    // With nothing but blanks there is no other character to return, so the result is a blank, not
    // an empty string.
    QTest::newRow("blanks only") << QStringLiteral("   ") << QStringLiteral(" ")
                                 << QStringLiteral(" ");
    QTest::newRow("padded") << QStringLiteral(" ab ") << QStringLiteral("a") << QStringLiteral("b");
    QTest::newRow("tab is not a blank")
        << QStringLiteral("\t \t") << QStringLiteral("\t") << QStringLiteral("\t");
}

void TestTextSplitting::nonBlankChars()
{
    QFETCH(QString, text);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QCOMPARE(FirstNonBlankChar(text), first);
    QCOMPARE(LastNonBlankChar(text), last);
}

// A break stays where the last non-blank character before it ends a sentence and a capital or
// digit follows. Otherwise it turns into a blank, or disappears along with a hyphen when a small
// letter follows.
void TestTextSplitting::joinWrappedLines_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::newRow("break inside a paragraph")
        << QStringLiteral("Это длинная⏎строка") << QStringLiteral("Это длинная строка");
    QTest::newRow("sentence end before a capital")
        << QStringLiteral("Конец.⏎Начало") << QStringLiteral("Конец.⏎Начало");
    QTest::newRow("sentence end before a small letter")
        << QStringLiteral("Конец.⏎начало") << QStringLiteral("Конец. начало");
    QTest::newRow("hyphenated word") << QStringLiteral("пере-⏎нос") << QStringLiteral("перенос");
    QTest::newRow("hyphen before a capital stays")
        << QStringLiteral("пере-⏎Нос") << QStringLiteral("пере- Нос");
    // Of two breaks in a row the first becomes a blank and the second is kept, so the paragraphs
    // stay apart.
    QTest::newRow("empty line keeps its break")
        << QStringLiteral("Абзац⏎⏎Другой") << QStringLiteral("Абзац ⏎Другой");
    // A break right after the very first character is removed with no blank put in its place.
    QTest::newRow("break after the first character")
        << QStringLiteral("а⏎б") << QStringLiteral("аб");
    QTest::newRow("question mark before a digit")
        << QStringLiteral("Итак?⏎2 раза") << QStringLiteral("Итак?⏎2 раза");
    QTest::newRow("blanks before the break are looked through")
        << QStringLiteral("Конец.  ⏎Начало") << QStringLiteral("Конец.  ⏎Начало");
    // The line already ends in a blank, so the break is dropped without adding another.
    QTest::newRow("no second blank")
        << QStringLiteral("слово ⏎дальше") << QStringLiteral("слово дальше");
    QTest::newRow("break at the end of the text")
        << QStringLiteral("Конец.⏎") << QStringLiteral("Конец.⏎");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("lone line feeds count as breaks")
        << QStringLiteral("Это длинная\nстрока") << QStringLiteral("Это длинная строка");
}

void TestTextSplitting::joinWrappedLines()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    // Expected text goes through Text as well: breaks that are kept must come out as CR LF.
    QCOMPARE(JoinWrappedLines(Text(input)), Text(output));
}

void TestTextSplitting::sentences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("items");
    QTest::newRow("empty") << QString() << QString();
    // Only the first mark of a run is kept: "?!" leaves "?" and "..." leaves one full stop.
    QTest::newRow("runs of marks end once")
        << QStringLiteral("Что?! Да...") << QStringLiteral("Что?|Да.");
    // The item after the last bar is empty: the blank behind the final full stop counts as the
    // start of another sentence.
    QTest::newRow("blanks, tabs and breaks shrink; trailing blank adds an empty item")
        << QStringLiteral("  Раз,\t\t два⏎ ⏎три. ") << QStringLiteral("Раз, два три.|");
    QTest::newRow("text ending without a mark")
        << QStringLiteral("Раз. Два") << QStringLiteral("Раз.|Два");
    // The splitter knows no abbreviations or numbers, so each full stop ends an item and 3.5 falls
    // into "3." and "5".
    QTest::newRow("abbreviations and decimals end sentences")
        << QStringLiteral("См. рис. 3.5 выше.") << QStringLiteral("См.|рис.|3.|5 выше.");
    QTest::newRow("lone marks are dropped") << QStringLiteral("...") << QString();
}

void TestTextSplitting::sentences()
{
    QFETCH(QString, text);
    QFETCH(QString, items);
    QStringList list{QStringLiteral("left over")};
    QCOMPARE(SplitIntoSentences(Text(text), list), Items(items).size());
    QCOMPARE(list, Items(items));
}

// Blank text differs from empty text and from lone marks, which both give no items: here the
// blanks shrink to nothing and one empty item remains.
void TestTextSplitting::blankTextIsOneEmptySentence()
{
    QStringList list;
    QCOMPARE(SplitIntoSentences(Text(QStringLiteral("  ⏎ \t")), list), 1);
    QCOMPARE(list, QStringList{QString()});
}

void TestTextSplitting::words_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("items");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("punctuation") << QStringLiteral("Раз, два; три")
                                 << QStringLiteral("Раз|два|три");
    // Neighbouring separators, such as the dash and the opening quotation mark, produce no empty
    // item between them.
    QTest::newRow("hyphens and numbers stay")
        << QStringLiteral("из-за 2020 года—«в_1»") << QStringLiteral("из-за|2020|года|в_1");
    QTest::newRow("separators only") << QStringLiteral(" ,.⏎…") << QString();
    QTest::newRow("repeats all appear") << QStringLiteral("да да⏎да") << QStringLiteral("да|да|да");
}

void TestTextSplitting::words()
{
    QFETCH(QString, text);
    QFETCH(QString, items);
    QStringList list{QStringLiteral("left over")};
    QCOMPARE(SplitIntoWords(Text(text), list), Items(items).size());
    QCOMPARE(list, Items(items));
}

// In the row names, k is the number of characters between two neighbouring vowels, and the rule
// decides how many of them stay on the left: none for k up to 1, one for 2, two for 3 or 4, three
// from 5 on. A hard or soft sign just after that cut moves it further right. Letters before the
// first vowel and after the last stay with their syllable.
void TestTextSplitting::syllables_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("items");
    QTest::newRow("k=0, k=1") << QStringLiteral("аист мама") << QStringLiteral("а|ист|ма|ма");
    QTest::newRow("k=2") << QStringLiteral("папка") << QStringLiteral("пап|ка");
    // In "семья" the two characters between the vowels are "м" and the sign. The sign may not
    // begin a syllable, so both go left.
    QTest::newRow("k=2, sign") << QStringLiteral("семья объект")
                               << QStringLiteral("семь|я|объ|ект");
    QTest::newRow("k=3") << QStringLiteral("сестра контрольный")
                         << QStringLiteral("сест|ра|конт|роль|ный");
    QTest::newRow("k=3, sign second") << QStringLiteral("письмо") << QStringLiteral("пись|мо");
    // Two would stay left, but the third is a sign and follows them, which leaves the last vowel
    // alone.
    QTest::newRow("k=3, sign third") << QStringLiteral("алхьа") << QStringLiteral("алхь|а");
    QTest::newRow("k=4") << QStringLiteral("чувство") << QStringLiteral("чувс|тво");
    QTest::newRow("k=4, sign third") << QStringLiteral("абвьга") << QStringLiteral("абвь|га");
    // The sign is two places past the usual cut, yet all four characters still go left.
    QTest::newRow("k=4, sign fourth") << QStringLiteral("абвгьа") << QStringLiteral("абвгь|а");
    QTest::newRow("k=5") << QStringLiteral("абвгджа") << QStringLiteral("абвг|джа");
    QTest::newRow("k=5, sign fourth") << QStringLiteral("абвгъжа") << QStringLiteral("абвгъ|жа");
    QTest::newRow("k=5, sign fifth") << QStringLiteral("абвгдьа") << QStringLiteral("абвгдь|а");
    // From six characters on the cut is fixed after the third, wherever the sign stands.
    QTest::newRow("k=6, signs ignored")
        << QStringLiteral("абвгджьа") << QStringLiteral("абвг|джьа");
    QTest::newRow("k=7") << QStringLiteral("абвгджзка") << QStringLiteral("абвг|джзка");
    // The hyphen counts as a consonant: in "кто-то" it is the first of two and stays left, in
    // "из-за" the second of three.
    QTest::newRow("hyphenated word")
        << QStringLiteral("кто-то из-за") << QStringLiteral("кто-|то|из-|за");
    QTest::newRow("capitals count")
        << QStringLiteral("Мама ОКНО ЁЖИК") << QStringLiteral("Ма|ма|ОК|НО|Ё|ЖИК");
    // Words with fewer than two Russian vowels come back whole, including Latin words and numbers.
    QTest::newRow("whole words") << QStringLiteral("кот, брр, radio, 2020, я")
                                 << QStringLiteral("кот|брр|radio|2020|я");
    QTest::newRow("word at the end of the text")
        << QStringLiteral("да нога") << QStringLiteral("да|но|га");
    QTest::newRow("separators only") << QStringLiteral("⏎ . ?") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestTextSplitting::syllables()
{
    QFETCH(QString, text);
    QFETCH(QString, items);
    QStringList list{QStringLiteral("left over")};
    QCOMPARE(SplitIntoSyllables(Text(text), list), Items(items).size());
    QCOMPARE(list, Items(items));
}

void TestTextSplitting::longWordHasNoVowelLimit()
{
    // The word has 80000 letters and 40000 vowels, so a fixed-size table of vowel positions or a
    // 16-bit signed index would fail here.
    const QString word = QStringLiteral("ма").repeated(40000);
    QStringList list;
    QCOMPARE(SplitIntoSyllables(word, list), 40000);
    QCOMPARE(list.constFirst(), QStringLiteral("ма"));
    QCOMPARE(list.constLast(), QStringLiteral("ма"));
}

void TestTextSplitting::listText()
{
    QCOMPARE(ListText({}), QString());
    // Each item is closed by CR LF, the last and the empty one included, so two items give two
    // breaks.
    QCOMPARE(ListText({QStringLiteral("а"), QString()}), QStringLiteral("а\r\n\r\n"));
}

QTEST_GUILESS_MAIN(TestTextSplitting)
#include "tst_textsplitting.moc"
