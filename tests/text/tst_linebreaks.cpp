/*
 * Checks both directions of line break conversion. One table feeds WithCrLfBreaks and LineViews
 * with the same text, so that they agree on where lines end. The other slots send text in pieces
 * through a Utf8Writer into a memory buffer and compare the bytes, mainly where a CR LF pair or a
 * surrogate pair is cut between two calls.
 */
#include "LineBreaks.h"
#include "Utf8Writer.h"

#include <QBuffer>
#include <QTest>

using namespace lexivo;

// Line breaks on the way into the editor's form (CR LF) and out of it (LF, UTF-8).
class TestLineBreaks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void crLfBreaks_data();
    void crLfBreaks();
    void writerJoinsPieces_data();
    void writerJoinsPieces();
    void writerKeepsSurrogatePairsWhole();
    void writerEndsLinesAsTheWholeTextWould();
};

void TestLineBreaks::crLfBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("withCrLf");
    QTest::addColumn<QStringList>("lines");
    // An empty text has no lines at all, not one empty line.
    QTest::newRow("empty") << QString() << QString() << QStringList();
    QTest::newRow("no break") << "a"
                              << "a" << QStringList{"a"};
    QTest::newRow("mixed breaks") << "a\r\nb\nc\rd"
                                  << "a\r\nb\r\nc\r\nd" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("final break starts no line") << "a\n"
                                                << "a\r\n"
                                                << QStringList{"a"};
    QTest::newRow("LF CR is two breaks") << "a\n\rb"
                                         << "a\r\n\r\nb" << QStringList{"a", "", "b"};
    // The first CR stands alone and the second belongs to the LF, which makes two breaks and two
    // empty lines.
    QTest::newRow("CR CR LF") << "\r\r\n"
                              << "\r\n\r\n"
                              << QStringList{"", ""};
}

void TestLineBreaks::crLfBreaks()
{
    QFETCH(QString, text);
    QFETCH(QString, withCrLf);
    QFETCH(QStringList, lines);
    QCOMPARE(WithCrLfBreaks(text), withCrLf);
    QStringList viewed;
    // The lines come as views into the text, so they are copied into strings before the
    // comparison.
    for (const QStringView line : LineViews(text))
        viewed.append(line.toString());
    QCOMPARE(viewed, lines);
}

void TestLineBreaks::writerJoinsPieces_data()
{
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CR LF in one piece") << QStringList{"a\r\nb"} << QByteArray("a\nb");
    // The writer cannot output a CR that ends a piece until it knows whether an LF follows.
    QTest::newRow("CR and LF in two pieces") << QStringList{"a\r", "\nb"} << QByteArray("a\nb");
    // An empty piece tells nothing about what follows, so it must not release the CR that is being
    // held.
    QTest::newRow("CR before an empty piece")
        << QStringList{"a\r", "", "\nb"} << QByteArray("a\nb");
    // Unlike WithCrLfBreaks, the writer leaves a lone CR as it is. The last one has no successor,
    // so it must come out by the time finish() returns.
    QTest::newRow("lone CR kept") << QStringList{"a\r", "b\r"} << QByteArray("a\rb\r");
    QTest::newRow("CR CR LF") << QStringList{"\r\r\n"} << QByteArray("\r\n");
    QTest::newRow("Cyrillic") << QStringList{"ёж\r\n"} << QByteArray("ёж\n");
}

void TestLineBreaks::writerJoinsPieces()
{
    QFETCH(QStringList, pieces);
    QFETCH(QByteArray, bytes);
    QByteArray written;
    QBuffer device(&written);
    device.open(QIODevice::WriteOnly);
    Utf8Writer writer(device);
    for (const QString &piece : pieces)
        writer.append(piece);
    QVERIFY(writer.finish());
    QCOMPARE(written, bytes);
}

void TestLineBreaks::writerKeepsSurrogatePairsWhole()
{
    // The text is written in chunks; wherever a chunk ends, a pair must stay whole.
    QString text;
    for (int i = 0; i < 70000; ++i)
        text += (i % 3 == 0) ? QStringLiteral("😀") : QStringLiteral("я");
    QByteArray written;
    QBuffer device(&written);
    device.open(QIODevice::WriteOnly);
    {
        Utf8Writer writer(device);
        // Three characters take four code units, an emoji of two and two single letters. Offset
        // 40000 therefore starts an emoji, and cutting at 40001 leaves its first half in one call
        // and the second half in the next.
        writer.append(QStringView(text).left(40001));
        writer.append(QStringView(text).mid(40001));
    }
    // The writer has gone out of scope by now without a call to finish(), so its destructor has to
    // write what was still held.
    QCOMPARE(written, text.toUtf8());
}

void TestLineBreaks::writerEndsLinesAsTheWholeTextWould()
{
    // The first line ends in a CR of its own, which must survive next to the added break. The next
    // two hold the halves of a surrogate pair, which must not be joined, since a line break lies
    // between them.
    const QStringList lines{QStringLiteral("x\r"), QStringLiteral("a\xD83D"),
                            QStringLiteral("\xDE00"), QStringLiteral("ё")};
    QByteArray written;
    QBuffer device(&written);
    device.open(QIODevice::WriteOnly);
    QString whole;
    {
        Utf8Writer writer(device);
        for (const QString &line : lines) {
            writer.appendLine(line);
            whole += line + QStringLiteral("\r\n");
        }
    }
    // In x CR CR LF the last two characters are replaced, so the line's own CR stays in the
    // expected bytes.
    whole.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(written, whole.toUtf8());
}

QTEST_GUILESS_MAIN(TestLineBreaks)
#include "tst_linebreaks.moc"
