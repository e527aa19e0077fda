/*
 * Checks the text commands as a user would apply them: ApplyTextCommand takes a whole text and
 * returns a whole text. A table covers the commands with short inputs, written through the Lines
 * helper. Further slots call SortLines, GroupLines and WithoutStatistics directly for ordering,
 * size and wide counts, and check the lookup of commands by name.
 */
#include "LineOperations.h"
#include "TextCommand.h"

#include <QTest>

using namespace lexivo;

namespace
{

// | separates lines in the tables; every line command ends each line with CR LF.
QString Lines(const QString &lines)
{
    // A trailing bar adds an empty last line: a|b| becomes a, b and an empty line, each with its
    // break. An empty but non-null text gives one empty line; a null one stays null.
    return lines.isNull() ? QString()
                          : lines.split(QLatin1Char('|')).join(QStringLiteral("\r\n")) +
                                QStringLiteral("\r\n");
}

} // namespace

// Lets the command enum be stored in a QTest column.
Q_DECLARE_METATYPE(TextCommand)

class TestLineOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commands_data();
    void commands();
    void caseCommandsKeepTheEnd_data();
    void caseCommandsKeepTheEnd();
    void emptyTextStaysEmpty();
    void sortIsOrdinal();
    void sortHandlesLargeLists();
    void wideCountsSurviveUngrouping();
    void commandNames();
};

void TestLineOperations::commands_data()
{
    QTest::addColumn<TextCommand>("command");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    const QString noEnd = QStringLiteral("no final break");

    // Lines are compared by code unit, not by the rules of a language: the empty line first, 10
    // before 9, capitals before small letters, and Ё (U+0401) ahead of Б (U+0411).
    QTest::newRow("sort, ordinal")
        << TextCommand::Sort << Lines("Б|а|Ё|10|9|b|A|") << Lines("|10|9|A|b|Ё|Б|а");
    QTest::newRow("sort, ё after я") << TextCommand::Sort << Lines("ё|я|е") << Lines("е|я|ё");
    QTest::newRow("sort, prefix first")
        << TextCommand::Sort << Lines("ab|a|a b") << Lines("a|a b|ab");
    // Lines of equal length are ordered ordinally, not left in input order: bb comes before aa in
    // the input and after it in the result.
    QTest::newRow("sort by length")
        << TextCommand::SortLength << Lines("ccc|a|bb|aa") << Lines("a|aa|bb|ccc");
    QTest::newRow("reverse, no final break")
        << TextCommand::Reverse << QStringLiteral("a\r\nb") << Lines("b|a");
    // Just adjacent equal lines are counted together, so the last line forms a group of its own.
    // The count is padded to five columns and followed by a blank.
    QTest::newRow("group") << TextCommand::Group << Lines("да|да|нет|да")
                           << Lines("    2 да|    1 нет|    1 да");
    QTest::newRow("group is case-sensitive")
        << TextCommand::Group << Lines("a|A") << Lines("    1 a|    1 A");
    QTest::newRow("group, then ungroup")
        << TextCommand::Ungroup << Lines("    2 да|    1 нет|    1 да") << Lines("да|нет|да");
    // The prefix is not checked for being a count: abcdefgh loses its first six characters, and a
    // line shorter than that becomes empty.
    QTest::newRow("ungroup cuts six whatever they are")
        << TextCommand::Ungroup << Lines("abcdefgh|abc|   12 x") << Lines("gh||x");
    // The last a stays because its neighbour differs; repeats are removed from adjacent lines, as
    // in grouping.
    QTest::newRow("dedupe") << TextCommand::Dedupe << Lines("a|a|b|a") << Lines("a|b|a");
    QTest::newRow("trim start") << TextCommand::TrimStart << Lines(" \ta |   ") << Lines("a |");
    QTest::newRow("trim end") << TextCommand::TrimEnd << Lines(" a \t|   ") << Lines(" a|");
    // Control characters at the ends are trimmed like blanks. A line of blanks becomes empty but
    // is not removed.
    QTest::newRow("trim") << TextCommand::Trim << Lines("\x01 a b \x1f|   ") << Lines("a b|");
    // Blanks at the ends go and inner runs shrink to one, while tabs between letters are kept.
    QTest::newRow("collapse blanks")
        << TextCommand::Collapse << Lines("  a   b  |a\t\tb|   ") << Lines("a b|a\t\tb|");
    // Four lines go in and three come out, with one empty line left between a and b and the
    // trailing blanks and tab gone.
    QTest::newRow("drop empty lines")
        << TextCommand::DropEmpty << Lines("a  ||   |b\t") << Lines("a||b");
    // A hyphen or a digit does not begin a new word, so the letters after them stay small.
    QTest::newRow("title case") << TextCommand::Title
                                << QStringLiteral("ПРИВЕТ, мир! ёлка-палка 1а")
                                << QStringLiteral("Привет, Мир! Ёлка-палка 1а");
    // Greek is left alone. The é is not raised either, yet it counts as the start of its word, so
    // the letters after it become small.
    QTest::newRow("title case leaves other alphabets")
        << TextCommand::Title << QStringLiteral("ΑΒΓ éCOLE ІВАН")
        << QStringLiteral("ΑΒΓ école Іван");
    QTest::newRow("invert case") << TextCommand::Invert << QStringLiteral("Ёлка ёЖ Abc ΑΒ é")
                                 << QStringLiteral("ёЛКА Ёж aBC ΑΒ é");
    // The result may be longer than the input: ß becomes SS. Greek and accented letters change
    // too, unlike in the title and invert commands.
    QTest::newRow("upper case, full mapping")
        << TextCommand::Upper << QStringLiteral("ёлка αβ é straße")
        << QStringLiteral("ЁЛКА ΑΒ É STRASSE");
    QTest::newRow("lower case, full mapping")
        << TextCommand::Lower << QStringLiteral("ЁЛКА ΑΒ É І") << QStringLiteral("ёлка αβ é і");
    // A word hyphenated across a line break is joined before the split, and punctuation is
    // dropped.
    QTest::newRow("words") << TextCommand::Words << QStringLiteral("Раз, два-\r\nтри")
                           << Lines("Раз|дватри");
    QTest::newRow("sentences") << TextCommand::Sentences
                               << QStringLiteral("Это длинная\r\nстрока. Вторая!")
                               << Lines("Это длинная строка.|Вторая!");
    // The same kind of break is not joined here, so the hyphen stays on its line.
    QTest::newRow("syllables, no pre-pass")
        << TextCommand::Syllables << QStringLiteral("ма-\r\nма") << Lines("ма-|ма");
}

void TestLineOperations::commands()
{
    QFETCH(TextCommand, command);
    QFETCH(QString, input);
    QFETCH(QString, output);
    QCOMPARE(ApplyTextCommand(command, input), output);
}

void TestLineOperations::caseCommandsKeepTheEnd_data()
{
    QTest::addColumn<TextCommand>("command");
    QTest::newRow("upper") << TextCommand::Upper;
    QTest::newRow("lower") << TextCommand::Lower;
    QTest::newRow("title") << TextCommand::Title;
    QTest::newRow("invert") << TextCommand::Invert;
}

void TestLineOperations::caseCommandsKeepTheEnd()
{
    QFETCH(TextCommand, command);
    // Digits have no case, so a difference can come just from the breaks. These commands must not
    // add a final CR LF as the line commands do.
    QCOMPARE(ApplyTextCommand(command, QStringLiteral("1\r\n2")), QStringLiteral("1\r\n2"));
    QCOMPARE(ApplyTextCommand(command, QStringLiteral("1\r\n\r\n")), QStringLiteral("1\r\n\r\n"));
}

void TestLineOperations::emptyTextStaysEmpty()
{
    // Runs through the list of names, so a command added there is covered too. The dereference
    // relies on each listed name being found.
    for (const QString &name : TextCommandNames())
        QCOMPARE(ApplyTextCommand(*TextCommandNamed(name), QString()), QString());
}

void TestLineOperations::sortIsOrdinal()
{
    // Code unit order puts a surrogate pair (U+1F600) before U+FFFD.
    QStringList lines{QStringLiteral("\uFFFD"), QStringLiteral("\U0001F600"), QStringLiteral("")};
    SortLines(lines);
    QCOMPARE(lines,
             (QStringList{QString(), QStringLiteral("\U0001F600"), QStringLiteral("\uFFFD")}));
}

void TestLineOperations::sortHandlesLargeLists()
{
    // Sorted, reversed and constant inputs are the classic traps of a quicksort.
    QStringList ascending;
    // Padding to six digits makes text order equal numeric order; without it 10 would sort before
    // 9 and the list would not be ascending.
    for (int i = 0; i < 100000; ++i)
        ascending.append(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
    QStringList descending(ascending.crbegin(), ascending.crend());
    QStringList pseudoRandom;
    // 7919 shares no factor with 100000, so the products reach each index exactly once. The result
    // is a shuffled copy that must sort back to the ascending list.
    for (int i = 0; i < 100000; ++i)
        pseudoRandom.append(ascending.at(int((i * 7919LL) % 100000)));
    // The loop variable is a copy because SortLines works in place.
    for (QStringList lines : {ascending, descending, pseudoRandom}) {
        SortLines(lines);
        QCOMPARE(lines, ascending);
    }
    QStringList same(50000, QStringLiteral("x"));
    SortLines(same);
    QCOMPARE(same, QStringList(50000, QStringLiteral("x")));
}

void TestLineOperations::wideCountsSurviveUngrouping()
{
    // A count of six digits overflows the five columns and makes the prefix seven characters long.
    // Cutting a fixed six would leave a blank before the word.
    const QStringList lines(123456, QStringLiteral("да"));
    const QStringList grouped = GroupLines(lines);
    QCOMPARE(grouped, QStringList{QStringLiteral("123456 да")});
    QCOMPARE(WithoutStatistics(grouped.constFirst()), QStringLiteral("да"));
}

void TestLineOperations::commandNames()
{
    // The table above uses 18 different commands; a new one changes this number and needs rows
    // there as well.
    QCOMPARE(TextCommandNames().size(), 18);
    QCOMPARE(TextCommandNamed(QStringLiteral("sort-length")), TextCommand::SortLength);
    QCOMPARE(TextCommandNamed(QStringLiteral("drop-empty")), TextCommand::DropEmpty);
    // Names are matched with case, so a capital letter finds nothing.
    QVERIFY(!TextCommandNamed(QStringLiteral("Sort")));
}

QTEST_GUILESS_MAIN(TestLineOperations)
#include "tst_lineoperations.moc"
