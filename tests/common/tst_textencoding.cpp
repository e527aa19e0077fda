/*
 * Checks the conversion between bytes and text in six encodings, the guess of an encoding from
 * bytes, the captions and the splitting into lines. The ANSI code page depends on a locale, so the
 * tests of conversion pass a fixed Russian one and give the same result on any machine. The tables
 * carry an encoding as an int, which the test casts back to TextEncoding for the call. Decoding is
 * checked against bytes spelled out here, and only then does the round trip use Encode and Decode
 * against each other.
 */
#include "TextEncoding.h"

#include <QtTest>

using namespace lexivo;

class TestTextEncoding : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decode_data();
    void decode();
    void encodeRoundTrip_data();
    void encodeRoundTrip();
    void unmappableCharactersAreNamed();
    void ansiCodePage_data();
    void ansiCodePage();
    void splitLines_data();
    void splitLines();
    void detect_data();
    void detect();
    void captionsSayWhatTheyAre();
};

namespace
{
// Builds UTF-16 bytes by hand, without a byte order mark, so that the expected bytes do not come
// from the code under test. U+0401 becomes 04 01 in big endian order and 01 04 in little endian
// order. A character beyond the first plane is already two QChars and so gives four bytes.
QByteArray Utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}
// With this locale TextEncoding::Ansi means windows-1251.
const QLocale Russian(QLocale::Russian, QLocale::Russia);
} // namespace

void TestTextEncoding::decode_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    // The CR LF inside the word list must come through decoding unchanged; breaks are dealt with
    // in SplitLines.
    const QString word = QStringLiteral("Ёжик\r\nмир");
    QTest::newRow("ANSI windows-1251")
        << int(TextEncoding::Ansi) << QByteArray("\xA8\xE6\xE8\xEA\r\n\xEC\xE8\xF0") << word;
    QTest::newRow("ASCII") << int(TextEncoding::Ascii) << QByteArray("word\nline") << "word\nline";
    QTest::newRow("UTF-16 LE") << int(TextEncoding::Utf16LE) << Utf16(word, false) << word;
    QTest::newRow("UTF-16 LE with BOM")
        << int(TextEncoding::Utf16LE) << QByteArray("\xFF\xFE", 2) + Utf16(word, false) << word;
    QTest::newRow("UTF-16 BE") << int(TextEncoding::Utf16BE) << Utf16(word, true) << word;
    QTest::newRow("UTF-16 BE with BOM")
        << int(TextEncoding::Utf16BE) << QByteArray("\xFE\xFF", 2) + Utf16(word, true) << word;
    QTest::newRow("UTF-8") << int(TextEncoding::Utf8) << word.toUtf8() << word;
    QTest::newRow("UTF-8 with BOM")
        << int(TextEncoding::Utf8) << QByteArray("\xEF\xBB\xBF") + word.toUtf8() << word;
    // "+" opens a base64 run and "-" closes it. "Jjo" stands for 9, 35, 40, whose 18 bits are
    // 0x263A and two zero bits of padding. The closing minus is swallowed, while the one after it
    // is text.
    QTest::newRow("UTF-7") << int(TextEncoding::Utf7) << QByteArray("Hi Mom -+Jjo--!")
                           << QStringLiteral("Hi Mom -\u263A-!");
    // "+/v8-" is the byte order mark: 63, 47, 60 give 0xFEFF and two padding bits. It must vanish,
    // and "+ACM-" gives 0x0023, the "#".
    QTest::newRow("UTF-7 with BOM")
        << int(TextEncoding::Utf7) << QByteArray("+/v8-A+ACM-") << QStringLiteral("A#");
    QTest::newRow("empty") << int(TextEncoding::Utf8) << QByteArray() << QString();
    // A file with nothing but a mark is valid and empty: Decode must return an empty text, not a
    // missing one.
    QTest::newRow("BOM only") << int(TextEncoding::Utf8) << QByteArray("\xEF\xBB\xBF") << QString();
}

void TestTextEncoding::decode()
{
    QFETCH(int, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QString error;
    const std::optional<QString> text =
        TextEncodings::Decode(bytes, TextEncoding(encoding), &error, Russian);
    // QVERIFY2 leaves the function when there is no text, so the dereference below always has a
    // value.
    QVERIFY2(text, qPrintable(error));
    QCOMPARE(*text, expected);
}

void TestTextEncoding::encodeRoundTrip_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("text");
    const QString russian = QStringLiteral("Съешь же ещё этих мягких французских булок");
    QTest::newRow("ANSI") << int(TextEncoding::Ansi) << russian;
    // ASCII has no Cyrillic letters, so this row needs a text of its own to come back whole.
    QTest::newRow("ASCII") << int(TextEncoding::Ascii) << QStringLiteral("plain words");
    QTest::newRow("UTF-16 LE") << int(TextEncoding::Utf16LE) << russian;
    QTest::newRow("UTF-16 BE") << int(TextEncoding::Utf16BE) << russian;
    QTest::newRow("UTF-8") << int(TextEncoding::Utf8) << russian;
    QTest::newRow("UTF-7") << int(TextEncoding::Utf7) << russian;
}

void TestTextEncoding::encodeRoundTrip()
{
    QFETCH(int, encoding);
    QFETCH(QString, text);
    QString unmappable;
    const std::optional<QByteArray> bytes =
        TextEncodings::Encode(text, TextEncoding(encoding), nullptr, Russian, &unmappable);
    QVERIFY(bytes);
    QVERIFY(unmappable.isEmpty());
    // A failed decoding becomes an empty text here, which no row expects, so it fails the
    // comparison.
    QCOMPARE(
        TextEncodings::Decode(*bytes, TextEncoding(encoding), nullptr, Russian).value_or(QString()),
        text);
    // A mark in front must not change the decoded text; one that was left in would show up as
    // extra characters at the start.
    const QByteArray withMark = TextEncodings::ByteOrderMark(TextEncoding(encoding)) + *bytes;
    QCOMPARE(TextEncodings::Decode(withMark, TextEncoding(encoding), nullptr, Russian)
                 .value_or(QString()),
             text);
}

void TestTextEncoding::unmappableCharactersAreNamed()
{
    QString unmappable;
    const std::optional<QByteArray> bytes = TextEncodings::Encode(
        QStringLiteral("слово 日本 日"), TextEncoding::Ansi, nullptr, Russian, &unmappable);
    // Each character that does not fit is named once, in order of appearance: the second "日" adds
    // nothing.
    QCOMPARE(unmappable, QStringLiteral("日本"));
    // Encode still returns bytes when characters are lost, so a caller learns of the loss from
    // `unmappable` and not from the optional. What stands in for the lost characters is left open
    // here.
    QVERIFY(bytes && bytes->startsWith("\xF1\xEB\xEE\xE2\xEE "));
    // A character beyond the first plane is named whole.
    TextEncodings::Encode(QStringLiteral("да😀😀"), TextEncoding::Ansi, nullptr, Russian,
                          &unmappable);
    // The variable still held "日本" from the call before, so Encode must replace its content and
    // not append to it.
    QCOMPARE(unmappable, QStringLiteral("😀"));
}

void TestTextEncoding::ansiCodePage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("codePage");
    QTest::newRow("ru") << QLocale(QLocale::Russian) << "windows-1251";
    QTest::newRow("uk") << QLocale(QLocale::Ukrainian) << "windows-1251";
    QTest::newRow("be") << QLocale(QLocale::Belarusian) << "windows-1251";
    QTest::newRow("bg") << QLocale(QLocale::Bulgarian) << "windows-1251";
    // Serbian is written in two scripts, so the row names the Cyrillic one instead of relying on a
    // default.
    QTest::newRow("sr") << QLocale(QLocale::Serbian, QLocale::CyrillicScript, QLocale::Serbia)
                        << "windows-1251";
    QTest::newRow("en") << QLocale(QLocale::English, QLocale::UnitedStates) << "windows-1252";
    QTest::newRow("de") << QLocale(QLocale::German) << "windows-1252";
    QTest::newRow("pl") << QLocale(QLocale::Polish) << "windows-1250";
    QTest::newRow("el") << QLocale(QLocale::Greek) << "windows-1253";
    // The C locale names no language; it is expected to give the Cyrillic page, not the Western
    // one.
    QTest::newRow("C") << QLocale::c() << "windows-1251";
}

void TestTextEncoding::ansiCodePage()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, codePage);
    QCOMPARE(TextEncodings::AnsiCodePage(locale), codePage);
}

void TestTextEncoding::detect_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    const QString list = QStringLiteral("молоко\r\nсметана\r\nтворог\r\nкефир\r\nряженка\r\n");
    // These bytes are not valid UTF-8: "мо" is EC EE, and EC would have to be followed by a byte
    // from 80 to BF.
    QTest::newRow("windows-1251") << *TextEncodings::Encode(list, TextEncoding::Ansi, nullptr,
                                                            Russian)
                                  << int(TextEncoding::Ansi);
    QTest::newRow("UTF-8") << list.toUtf8() << int(TextEncoding::Utf8);
    // ASCII text has the same bytes in UTF-8, so Detect cannot tell them apart and reports UTF-8.
    QTest::newRow("plain ASCII is valid UTF-8")
        << QByteArray("one\ntwo\n") << int(TextEncoding::Utf8);
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF") + list.toUtf8()
                                << int(TextEncoding::Utf8);
    QTest::newRow("UTF-16 LE mark")
        << QByteArray("\xFF\xFE") + Utf16(list, false) << int(TextEncoding::Utf16LE);
    QTest::newRow("UTF-16 BE mark")
        << QByteArray("\xFE\xFF") + Utf16(list, true) << int(TextEncoding::Utf16BE);
    // Latin text has a zero byte in every UTF-16 unit: "m" is 6D 00 in little endian and 00 6D in
    // big endian order. Without a mark the place of the zeros shows the order; Cyrillic letters,
    // with 04 as high byte, have none.
    const QString latin = QStringLiteral("milk\r\nsour cream\r\ncottage cheese\r\nkefir\r\n");
    QTest::newRow("UTF-16 LE without mark") << Utf16(latin, false) << int(TextEncoding::Utf16LE);
    QTest::newRow("UTF-16 BE without mark") << Utf16(latin, true) << int(TextEncoding::Utf16BE);
    QTest::newRow("empty") << QByteArray() << int(TextEncoding::Utf8);
}

void TestTextEncoding::detect()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    // QCOMPARE wants the same type on both sides, and the table holds an int.
    QCOMPARE(int(TextEncodings::Detect(bytes)), encoding);
}

void TestTextEncoding::captionsSayWhatTheyAre()
{
    // The whole list is compared, so the order of the captions is fixed along with their wording.
    QCOMPARE(TextEncodings::Captions(Russian),
             (QStringList{"ANSI (Windows-1251)", "ASCII", "Unicode (UTF-16 LE)",
                          "Big Endian Unicode (UTF-16 BE)", "UTF-8", "UTF-7"}));
    QCOMPARE(TextEncodings::Caption(TextEncoding::Ansi, QLocale(QLocale::German)),
             QStringLiteral("ANSI (Windows-1252)"));
}

void TestTextEncoding::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF") << "a\r\nb" << QStringList{"a", "b"};
    QTest::newRow("LF") << "a\nb" << QStringList{"a", "b"};
    QTest::newRow("CR") << "a\rb" << QStringList{"a", "b"};
    // Only CR followed by LF is a single break; the other way round there is an empty line between
    // the two.
    QTest::newRow("LF CR is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("break at the end adds nothing") << "a\r\n" << QStringList{"a"};
    QTest::newRow("blank line kept") << "a\r\n\r\nb" << QStringList{"a", "", "b"};
    QTest::newRow("blanks kept") << "  a \nb" << QStringList{"  a ", "b"};
    QTest::newRow("empty") << "" << QStringList{};
    // A break ends a line rather than separating two, so a lone break gives one empty line while
    // an empty text gives none.
    QTest::newRow("only a break") << "\n" << QStringList{""};
}

void TestTextEncoding::splitLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(TextEncodings::SplitLines(text), lines);
}

QTEST_GUILESS_MAIN(TestTextEncoding)
#include "tst_textencoding.moc"
