/*
 * Checks the search and replace functions against tables of small texts. Each data slot fills
 * rows, and the slot of the same name without the suffix runs once per row, passing the row to
 * FindNextMatch or ReplaceMatches and comparing the outcome. The remaining slots sweep all caret
 * positions, pass an empty search text, and compare two search texts directly. The cases share no
 * state, so their order does not matter.
 */
#include "FindReplace.h"

#include <QTest>

using namespace lexivo;

// QTest columns store their values by Qt meta type, so the enum needs one before addColumn and
// QFETCH can carry it.
Q_DECLARE_METATYPE(SearchDirection)

class TestFindReplace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest finds the private slots by name: a slot ending in _data is not a test itself but
    // supplies the rows for its partner, so both must be renamed together.
    void find_data();
    void find();
    void everyPositionIsTriedOnce();
    void replace_data();
    void replace();
    void emptyFindTextIsRefused();
    void sameSearchText();
};

void TestFindReplace::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("caret");
    QTest::addColumn<SearchDirection>("direction");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    // The caret counts from 0, the expected position from 1: a match at the very start of the text
    // is 1, and -1 means none was found.
    QTest::addColumn<int>("position");

    const auto down = SearchDirection::Down;
    const auto up = SearchDirection::Up;
    QTest::newRow("down from the start") << "xabxab"
                                         << "ab" << 0 << down << true << false << 2;
    // A downward search begins one past the caret. With the caret at 1 the match at offset 1 is
    // skipped, and the one at offset 4 is reported as 5, so repeated searches move on.
    QTest::newRow("down passes the selection start") << "xabxab"
                                                     << "ab" << 1 << down << true << false << 5;
    QTest::newRow("down wraps") << "xabxab"
                                << "ab" << 4 << down << true << false << 2;
    // The search comes full circle: offsets 2 and 3 fail, then 0, and last of all offset 1 under
    // the caret matches, giving 2.
    QTest::newRow("down, only match under the caret") << "xabx"
                                                      << "ab" << 1 << down << true << false << 2;
    QTest::newRow("down, match at the very start, caret at 0")
        << "abxx"
        << "ab" << 0 << down << true << false << 1;
    QTest::newRow("one-character text matches itself") << "a"
                                                       << "a" << 0 << down << true << false << 1;
    QTest::newRow("up from the end") << "xabxab"
                                     << "ab" << 6 << up << true << false << 5;
    // Upward, the search looks before the caret first: the match at offset 4 is passed over and
    // the one at offset 1 is reported as 2.
    QTest::newRow("up skips the selected match") << "xabxab"
                                                 << "ab" << 4 << up << true << false << 2;
    QTest::newRow("up wraps to the end") << "abxxab"
                                         << "ab" << 0 << up << true << false << 5;
    QTest::newRow("up, only match at the caret") << "xxab"
                                                 << "ab" << 3 << up << true << false << 3;
    QTest::newRow("case-insensitive Cyrillic") << "в ЁЛКА"
                                               << "ёлка" << 0 << down << false << false << 3;
    QTest::newRow("case-insensitive Greek") << "ΑΒΓ"
                                            << "βγ" << 0 << down << false << false << 2;
    // The six letters of straße are not accepted for the seven of STRASSE, although upper-casing
    // makes them equal. The result is Strasse at offset 7, reported as 8.
    QTest::newRow("case-insensitive with ß in the text")
        << "straße Strasse"
        << "STRASSE" << 0 << down << false << false << 8;
    QTest::newRow("match case misses") << "ЁЛКА"
                                       << "ёлка" << 0 << down << true << false << -1;
    QTest::newRow("whole word at the text's ends") << "кот"
                                                   << "кот" << 0 << down << true << true << 1;
    // The first three letters are followed by a hyphen, which counts as part of the word, so the
    // match is the separate word at offset 7.
    QTest::newRow("hyphen is no word boundary") << "кто-то кто"
                                                << "кто" << 0 << down << true << true << 8;
    QTest::newRow("whole word, none") << "котик"
                                      << "кот" << 0 << down << true << true << -1;
    QTest::newRow("empty text") << ""
                                << "a" << 0 << down << true << false << -1;
    QTest::newRow("find longer than text") << "ab"
                                           << "abc" << 0 << down << true << false << -1;
}

void TestFindReplace::find()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(int, caret);
    QFETCH(SearchDirection, direction);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(int, position);
    // The braces fill the options by position, match case first. Swapping the two flags would
    // still compile and quietly test something else.
    QCOMPARE(FindNextMatch(text, find, caret, direction, {matchCase, wholeWord}), position);
}

void TestFindReplace::everyPositionIsTriedOnce()
{
    // Whatever the caret and direction, the single match of a text is found.
    const QString text = QStringLiteral("....a...");
    // The caret may also stand after the last character, so the loop includes text.size(): nine
    // carets in two directions, each of which must reach offset 4.
    for (int caret = 0; caret <= text.size(); ++caret) {
        for (const auto direction : {SearchDirection::Down, SearchDirection::Up}) {
            QCOMPARE(FindNextMatch(text, QStringLiteral("a"), caret, direction, {}), 5);
        }
    }
    // The same holds when per-candidate upper-casing is needed (ß widens).
    const QString wide = QStringLiteral("ßß.a.ß");
    // The find text is a capital A and the text holds a small one, so the default options ignore
    // case. Upper-casing the whole text would turn both leading ß into SS and move the letter from
    // offset 3 to 5; the answer must still count in the original text.
    for (int caret = 0; caret <= wide.size(); ++caret)
        QCOMPARE(FindNextMatch(wide, QStringLiteral("A"), caret, SearchDirection::Up, {}), 4);
}

void TestFindReplace::replace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("count");
    QTest::newRow("both ends") << "aXa"
                               << "a"
                               << "bb" << true << false << "bbXbb" << 2;
    // Replaced text is not searched again, otherwise the inserted letters would match once more
    // and the count would exceed 2.
    QTest::newRow("replacement holds the find text") << "а а"
                                                     << "а"
                                                     << "аа" << true << false << "аа аа" << 2;
    // After a match the scan goes on behind it: offsets 0 and 1 become b, and the single a left
    // over is too short to match.
    QTest::newRow("no overlap") << "aaa"
                                << "aa"
                                << "b" << true << false << "ba" << 1;
    QTest::newRow("case-insensitive") << "Ёлка ёлка"
                                      << "ЁЛКА"
                                      << "ель" << false << false << "ель ель" << 2;
    QTest::newRow("whole word looks at the input") << "ab ab-ab"
                                                   << "ab"
                                                   << "x" << true << true << "x ab-ab" << 1;
    QTest::newRow("nothing found") << "abc"
                                   << "z"
                                   << "y" << true << false << "abc" << 0;
    QTest::newRow("replace with nothing") << "a,b,c"
                                          << ","
                                          << "" << true << false << "abc" << 2;
}

void TestFindReplace::replace()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(QString, result);
    QFETCH(int, count);
    const Replacement done = ReplaceMatches(text, find, replacement, {matchCase, wholeWord});
    QCOMPARE(done.text, result);
    QCOMPARE(done.count, count);
}

void TestFindReplace::emptyFindTextIsRefused()
{
    // An empty text would match at any offset, so the search reports no match, and replacing
    // returns the input with a count of 0.
    QCOMPARE(FindNextMatch(QStringLiteral("abc"), QString(), 0, SearchDirection::Down, {}),
             NoMatch);
    const Replacement done =
        ReplaceMatches(QStringLiteral("abc"), QString(), QStringLiteral("x"), {});
    QCOMPARE(done.text, QStringLiteral("abc"));
    QCOMPARE(done.count, 0);
}

void TestFindReplace::sameSearchText()
{
    // The last argument is the match-case flag: the two spellings are the same search text without
    // it and different with it.
    QVERIFY(SameSearchText(QStringLiteral("ёЛка"), QStringLiteral("ЁлКА"), false));
    QVERIFY(!SameSearchText(QStringLiteral("ёЛка"), QStringLiteral("ЁлКА"), true));
    QVERIFY(SameSearchText(QStringLiteral("ab"), QStringLiteral("ab"), true));
}

// Nothing here needs a window, so a core application is enough. The moc include must stay below,
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestFindReplace)
#include "tst_findreplace.moc"
