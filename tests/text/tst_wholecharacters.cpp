/*
 * Feeds text with surrogate pairs to the text commands, line joining, and find and replace, and
 * compares whole results, so a lost or split half shows as a mismatch. Some expectations count a
 * pair as one character and others as two units, depending on the routine.
 */
#include "FindReplace.h"
#include "TextCommand.h"
#include "TextSplitting.h"

#include <QTest>

using namespace lexivo;

// Characters outside the Basic Multilingual Plane take two UTF-16 units (a
// surrogate pair). No text routine may cut such a character in two: the halves
// would be lost when the text is written out.
class TestWholeCharacters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commands_data();
    void commands();
    void joinWrappedLines_data();
    void joinWrappedLines();
    void findAndReplace();
};

void TestWholeCharacters::commands_data()
{
    QTest::addColumn<TextCommand>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    // 😀 has no case; 𐐨 and 𐐀 are the small and capital Deseret letter long i.
    QTest::newRow("syllables keep the emoji")
        << TextCommand::Syllables << QStringLiteral("а😀а") << QStringLiteral("а\r\n😀а\r\n");
    // The two consonants between the vowels, 😀 and м, go to different syllables. Counted by units
    // the emoji would add a third, and the cut could fall inside the pair.
    QTest::newRow("syllables count a pair as one consonant")
        << TextCommand::Syllables << QStringLiteral("😀ма😀ма") << QStringLiteral("😀ма😀\r\nма\r\n");
    QTest::newRow("syllables of a word of emoji")
        << TextCommand::Syllables << QStringLiteral("😀😀") << QStringLiteral("😀😀\r\n");
    QTest::newRow("words") << TextCommand::Words << QStringLiteral("а😀а, 𐐨")
                           << QStringLiteral("а😀а\r\n𐐨\r\n");
    QTest::newRow("upper case maps beyond the BMP")
        << TextCommand::Upper << QStringLiteral("𐐨😀а") << QStringLiteral("𐐀😀А");
    QTest::newRow("lower case maps beyond the BMP")
        << TextCommand::Lower << QStringLiteral("𐐀😀А") << QStringLiteral("𐐨😀а");
    QTest::newRow("title case: an emoji starts a word")
        << TextCommand::Title << QStringLiteral("😀ПРИВЕТ мир") << QStringLiteral("😀привет Мир");
    QTest::newRow("invert case leaves other scripts")
        << TextCommand::Invert << QStringLiteral("𐐨😀Аб") << QStringLiteral("𐐨😀аБ");
    // The lengths are 2, 3 and 1. Counted in characters, the emoji and "a" would tie at 1.
    QTest::newRow("length sort counts UTF-16 units")
        << TextCommand::SortLength << QStringLiteral("😀\r\nabc\r\na")
        << QStringLiteral("a\r\n😀\r\nabc\r\n");
    // Five letters and the emoji make six characters but seven units; cutting six units would
    // leave the low half in front of x.
    QTest::newRow("removing statistics cuts six characters")
        << TextCommand::Ungroup << QStringLiteral("abcde😀x\r\n    2 😀")
        << QStringLiteral("x\r\n😀\r\n");
    QTest::newRow("trim") << TextCommand::Trim << QStringLiteral(" 😀 ") << QStringLiteral("😀\r\n");
}

void TestWholeCharacters::commands()
{
    QFETCH(TextCommand, command);
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(ApplyTextCommand(command, text), result);
}

void TestWholeCharacters::joinWrappedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("joined");
    QTest::newRow("a small letter after a sentence's end continues it")
        << QStringLiteral("Конец.\r\n𐐨ы") << QStringLiteral("Конец. 𐐨ы");
    QTest::newRow("a capital after a sentence's end starts a line")
        << QStringLiteral("Конец.\r\n𐐀ы") << QStringLiteral("Конец.\r\n𐐀ы");
    QTest::newRow("a hyphen between small letters joins the word")
        << QStringLiteral("а𐐨-\r\n𐐨б") << QStringLiteral("а𐐨𐐨б");
    // The break becomes one space and the two blanks stay, hence three. The letter ends the text,
    // so the look-ahead must reach its second unit to see that it is small.
    QTest::newRow("a pair after blanks at the end of the look-ahead")
        << QStringLiteral("Конец.\r\n  𐐨") << QStringLiteral("Конец.   𐐨");
    // A single character before the break joins without a space; the emoji has two units but must
    // count as one.
    QTest::newRow("one character written before the break")
        << QStringLiteral("😀\r\nб") << QStringLiteral("😀б");
}

void TestWholeCharacters::joinWrappedLines()
{
    QFETCH(QString, text);
    QFETCH(QString, joined);
    QCOMPARE(JoinWrappedLines(text), joined);
}

void TestWholeCharacters::findAndReplace()
{
    const QString text = QStringLiteral("😀а😀 x𐐨");
    // Positions count units from one: 😀 fills 1 and 2, а is 3, so the next 😀 is at 4. The match at
    // the very start is passed over when searching down from 0.
    QCOMPARE(FindNextMatch(text, QStringLiteral("😀"), 0, SearchDirection::Down, {}), 4);
    // The text holds only the small letter, so this match also needs case to be ignored beyond the
    // BMP.
    QCOMPARE(FindNextMatch(text, QStringLiteral("𐐀"), 0, SearchDirection::Down, {}), 8);
    const Replacement done =
        ReplaceMatches(text, QStringLiteral("😀"), QStringLiteral("б"), {true, false});
    QCOMPARE(done.text, QStringLiteral("баб x𐐨"));
    QCOMPARE(done.count, 2);
}

QTEST_GUILESS_MAIN(TestWholeCharacters)
#include "tst_wholecharacters.moc"
