#include "LineBreaks.h"
#include "TextCommand.h"
#include "TextEncoding.h"
#include "Utf8TextCommand.h"
#include "Utf8Writer.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTest>

using namespace lexivo;

// The commands run on UTF-8 bytes must write what the UTF-16 path writes: the
// input decoded, the command run on the editor text, the result encoded with
// LF breaks. Each input goes through both, and the bytes are compared.
namespace
{

const TextCommand OnBytes[] = {
    TextCommand::Sort,    TextCommand::SortLength, TextCommand::Reverse,   TextCommand::Group,
    TextCommand::Ungroup, TextCommand::Dedupe,     TextCommand::TrimStart, TextCommand::TrimEnd,
    TextCommand::Trim,    TextCommand::Collapse,   TextCommand::DropEmpty, TextCommand::Words,
};

QByteArray ThroughUtf16(TextCommand command, const QByteArray &input)
{
    const std::optional<QString> decoded = TextEncodings::Decode(input, TextEncoding::Utf8);
    if (!decoded)
        qFatal("the decoder failed");
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    Utf8Writer writer(out);
    WriteTextCommand(command, WithCrLfBreaks(*decoded), writer);
    writer.finish();
    return bytes;
}

// Nothing when the byte path refuses the input.
std::optional<QByteArray> OnUtf8(TextCommand command, const QByteArray &input)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    if (!WriteTextCommandOnUtf8(command, input, out)) {
        if (!bytes.isEmpty())
            qFatal("a refusal wrote something");
        return std::nullopt;
    }
    return bytes;
}

QString Name(TextCommand command)
{
    return TextCommandNames().at(int(command));
}

// Pieces that the paths could tell apart: breaks of three kinds, blanks and
// controls, case and sentence ends around breaks, hyphens, separators beyond
// ASCII, counts of groups, a character beyond U+FFFF, one from the private use
// area, a byte-order mark, NUL.
QList<QByteArray> Pieces()
{
    QList<QByteArray> pieces{"а",
                             "Б",
                             "x",
                             "Y",
                             "ё",
                             "ß",
                             "ǆ",
                             "-",
                             " ",
                             "  ",
                             "\t",
                             ".",
                             "!",
                             "?",
                             "\r",
                             "\n",
                             "\r\n",
                             "«",
                             "»",
                             "—",
                             "…",
                             "“",
                             "”",
                             "é",
                             "12",
                             "слово",
                             "Ещё",
                             "    3 ",
                             "1234567 ",
                             "\xC2\xA0",
                             "\xEE\x80\x80",
                             "\xEF\xBF\xBD",
                             "\xEF\xBB\xBF",
                             "\xF0\x9F\x98\x80"};
    pieces.append(QByteArray(1, '\0'));
    return pieces;
}

QByteArray RandomText(QRandomGenerator &random, bool withPairs)
{
    static const QList<QByteArray> pieces = Pieces();
    QByteArray text;
    const int count = random.bounded(1, 60);
    for (int i = 0; i < count; ++i) {
        const QByteArray &piece = pieces.at(random.bounded(int(pieces.size())));
        if (withPairs || !piece.startsWith('\xF0'))
            text += piece;
    }
    return text;
}

} // namespace

class TestUtf8TextCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameBytesAsUtf16_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one break") << QByteArray("\n");
        QTest::newRow("mixed breaks, no last break") << QByteArray("b\r\na\rc\n\r\nb\n\n\r\ra");
        QTest::newRow("byte-order mark, then one in a line") << QByteArray("\xEF\xBB\xBF"
                                                                           "я\n\xEF\xBB\xBF"
                                                                           "a\nя\n");
        QTest::newRow("repeats and counts") << QByteArray(
            "  1 x\n  1 x\nбб\nбб\nбб\n123456\n1234567 seven\n1234567x\n12345ж\nab\n");
        QTest::newRow("blanks and controls")
            << QByteArray(" \t a  b   \t\n\x01x \x1f\n   \n\tтекст  \n");
        QTest::newRow("hyphens across lines") << QByteArray(
            "пере-\nход и со-\n  ставной, Кон-\nец; x-\ny, ß-\nß. Конец.\nа-\nБ a-\r\nб\n");
        QTest::newRow("short start joins") << QByteArray("a\nb c\nd");
        QTest::newRow("paragraphs and sentence ends")
            << QByteArray("Один.\nДва! три?\n\nчетыре …\n«пять» — шесть\n  \nсемь.\n   x\n");
        QTest::newRow("separators beyond ASCII") << QByteArray("«слово»—ещё…“x”\xC2\xA0y é\n");
        QTest::newRow("NUL inside lines") << QByteArray("a\0b\nc\n", 6);
        QByteArray everyAscii;
        for (int c = 1; c < 0x80; ++c)
            everyAscii += "x" + QByteArray(1, char(c)) + "y «z» a—b\n";
        QTest::newRow("every ASCII character between letters") << everyAscii;
        QTest::newRow("private use without pairs")
            << QByteArray("\xEE\x80\x80\n\xEF\xBF\xBD\nz\n\xEE\x80\x80\n");
        QTest::newRow("pairs without private use")
            << QByteArray("\xF0\x9F\x98\x80\nz\nя\n\xF0\x9F\x98\x80"
                          "123456\n");
    }

    // Every command on the table's inputs, and the byte path takes them all but
    // words of the text with pairs.
    void sameBytesAsUtf16()
    {
        QFETCH(QByteArray, input);
        for (const TextCommand command : OnBytes) {
            const std::optional<QByteArray> bytes = OnUtf8(command, input);
            const bool pairs = input.contains('\xF0');
            if (command == TextCommand::Words && pairs) {
                QVERIFY(!bytes);
                continue;
            }
            QVERIFY2(bytes, qPrintable(Name(command)));
            QVERIFY2(*bytes == ThroughUtf16(command, input), qPrintable(Name(command)));
        }
    }

    // Texts pieced together at random from fixed seeds: where the byte path
    // takes one, it writes the same bytes; without characters beyond U+FFFF it
    // takes every one.
    void randomTexts()
    {
        for (quint32 seed = 1; seed <= 3000; ++seed) {
            QRandomGenerator random(seed);
            const bool withPairs = seed % 4 == 0;
            const QByteArray input = RandomText(random, withPairs);
            for (const TextCommand command : OnBytes) {
                const std::optional<QByteArray> bytes = OnUtf8(command, input);
                const QString where = QStringLiteral("seed %1, %2").arg(seed).arg(Name(command));
                if (!withPairs || !input.contains('\xF0'))
                    QVERIFY2(bytes, qPrintable(where));
                if (bytes)
                    QVERIFY2(*bytes == ThroughUtf16(command, input), qPrintable(where));
            }
        }
    }

    // Longer than the chunks in which output is gathered and words are split off
    // the joined text: a break, a hyphen or a word may straddle a chunk's end.
    void longTexts_data()
    {
        QTest::addColumn<QByteArray>("input");
        QRandomGenerator random(27);
        QByteArray pieced;
        while (pieced.size() < 300 * 1024)
            pieced += RandomText(random, false);
        QTest::newRow("random pieces") << pieced;
        QTest::newRow("one word longer than a chunk")
            << QByteArray(100 * 1024, 'x') + " ab-\ncd\n" + QByteArray(70 * 1024, 'y');
        QByteArray hyphens;
        while (hyphens.size() < 200 * 1024)
            hyphens += "слово пере-\nнос, Ещё\r\nконец. Начало-\n";
        QTest::newRow("hyphens at every break") << hyphens;
        QByteArray hyphenated;
        while (hyphenated.size() < 200 * 1024)
            hyphenated += "слово-\n";
        QTest::newRow("one word hyphenated over many lines") << hyphenated + " конец-\n x\n";
    }

    void longTexts()
    {
        QFETCH(QByteArray, input);
        for (const TextCommand command : OnBytes) {
            const std::optional<QByteArray> bytes = OnUtf8(command, input);
            QVERIFY2(bytes, qPrintable(Name(command)));
            QVERIFY2(*bytes == ThroughUtf16(command, input), qPrintable(Name(command)));
        }
    }

    // What UTF-16 would do otherwise goes through UTF-16: input that is not
    // UTF-8 (the decoder substitutes), orders where units and code points
    // differ, words with pairs, and the commands of Unicode case.
    void refusals_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QByteArray>("input");
        const auto row = [](const char *name, TextCommand command, const QByteArray &input) {
            QTest::newRow(name) << int(command) << input;
        };
        row("stray continuation byte", TextCommand::Dedupe, "a\n\x80\n");
        row("cut sequence at the end", TextCommand::Reverse, "a\n\xD0");
        row("overlong slash", TextCommand::Group, "\xC0\xAF\n");
        row("encoded surrogate", TextCommand::Trim, "\xED\xA0\x80\n");
        row("past U+10FFFF", TextCommand::Collapse, "\xF4\x90\x80\x80\n");
        row("sort, pair and private use", TextCommand::Sort, "\xF0\x9F\x98\x80\n\xEE\x80\x80\n");
        row("sort by length, pair and U+FFFD", TextCommand::SortLength,
            "\xF0\x9F\x98\x80\n\xEF\xBF\xBD\n");
        row("words with a pair", TextCommand::Words, "a \xF0\x9F\x98\x80 b\n");
        row("upper", TextCommand::Upper, "abc\n");
        row("sentences", TextCommand::Sentences, "Abc.\n");
    }

    void refusals()
    {
        QFETCH(int, command);
        QFETCH(QByteArray, input);
        QVERIFY(!OnUtf8(TextCommand(command), input));
    }
};

QTEST_GUILESS_MAIN(TestUtf8TextCommand)
#include "tst_utf8textcommand.moc"
