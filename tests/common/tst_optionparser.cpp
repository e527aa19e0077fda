/*
 * Checks how OptionParser sorts command-line words into options, plain arguments, a help flag and
 * an error text. The table test builds a parser that knows one option with a value, rate, and one
 * flag, fast, parses a row's words and compares all four results. Options are joined into one
 * string for this, so their order counts as well. A second test covers looking options up by name
 * when one is given twice.
 */
#include "OptionParser.h"

#include <QtTest>

using namespace lexivo;

// The option parser that every command line of the program uses.
class TestOptionParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("options"); // name=value pairs as given, by blanks
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("help");
        QTest::addColumn<QString>("error");
        QTest::newRow("value after the name") << QStringList{"--rate", "48000", "in"}
                                              << "rate=48000" << QStringList{"in"} << false << "";
        // The form with = carries its value in the same word, so the word after it is not used up.
        QTest::newRow("value after =")
            << QStringList{"--rate=48000"} << "rate=48000" << QStringList{} << false << "";
        QTest::newRow("empty value after =")
            << QStringList{"--rate="} << "rate=" << QStringList{} << false << "";
        // The word after an option that needs a value is taken as it is, even with a leading dash.
        QTest::newRow("negative value")
            << QStringList{"--rate", "-1"} << "rate=-1" << QStringList{} << false << "";
        // A flag takes no value, so b stays an argument; the option is listed with an empty value,
        // hence "fast=".
        QTest::newRow("flag") << QStringList{"a", "--fast", "b"} << "fast=" << QStringList{"a", "b"}
                              << false << "";
        QTest::newRow("help, short") << QStringList{"-h"} << "" << QStringList{} << true << "";
        QTest::newRow("help, long")
            << QStringList{"x", "--help"} << "" << QStringList{"x"} << true << "";
        // The -- itself is dropped, and what follows is not looked at: -h here doesn't ask for
        // help.
        QTest::newRow("after --, only arguments") << QStringList{"--", "--rate", "-h"} << ""
                                                  << QStringList{"--rate", "-h"} << false << "";
        // A lone dash and a dash with a number are arguments, whereas -x in a later row is an
        // unknown option.
        QTest::newRow("standard input and negative numbers")
            << QStringList{"-", "-5"} << "" << QStringList{"-", "-5"} << false << "";
        QTest::newRow("unknown long") << QStringList{"--frob"} << "" << QStringList{} << false
                                      << "неизвестный параметр --frob";
        QTest::newRow("unknown short")
            << QStringList{"-x"} << "" << QStringList{} << false << "неизвестный параметр -x";
        // On an error the arguments read before it are kept, but the option at fault is not
        // listed.
        QTest::newRow("value missing") << QStringList{"in", "--rate"} << "" << QStringList{"in"}
                                       << false << "у --rate нет значения";
        QTest::newRow("value for a flag") << QStringList{"--fast=1"} << "" << QStringList{} << false
                                          << "у --fast не бывает значения";
    }

    void parse()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, arguments);
        // The first list names the options that need a value, the second the flags that refuse
        // one.
        const OptionParser::Parsed parsed =
            OptionParser({QStringLiteral("rate")}, {QStringLiteral("fast")}).parse(words);
        QStringList options;
        for (const OptionParser::Option &option : parsed.options)
            options << option.name + QLatin1Char('=') + option.value;
        QTEST(options.join(QLatin1Char(' ')), "options");
        QCOMPARE(parsed.arguments, arguments);
        QTEST(parsed.help, "help");
        QTEST(parsed.error, "error");
    }

    // A repeated option is no error, and the two ways of giving a value may be mixed: value()
    // returns 2, the later one.
    void lastValueCounts()
    {
        const OptionParser::Parsed parsed =
            OptionParser({QStringLiteral("rate")}).parse({"--rate", "1", "--rate=2"});
        QVERIFY(parsed.has(QStringLiteral("rate")));
        QCOMPARE(parsed.value(QStringLiteral("rate")), QStringLiteral("2"));
        // Asking for a name the parser was never told about is allowed and gives false.
        QVERIFY(!parsed.has(QStringLiteral("bits")));
    }
};

QTEST_GUILESS_MAIN(TestOptionParser)
#include "tst_optionparser.moc"
