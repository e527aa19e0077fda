/*
 * Drives RunTextCommandLine inside the test process, with memory buffers in place of the three
 * standard streams. Run carries arguments and input bytes in and brings back the exit status and
 * both outputs as text, which the table-driven and single tests compare. Together they pin the
 * contract of the command line: status 0 for a finished command, 1 for a file that can't be read,
 * 2 for wrong usage, with results on the output stream and messages on the error stream.
 */
#include "TextCommandLine.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lexivo;

namespace
{

struct Outcome {
    int status = 0;
    QString out;
    QString err;
};

// Input is copied because QBuffer takes a pointer to a byte array it may change. What the command
// writes lands directly in outBytes and errBytes, so both can be decoded from UTF-8 while the
// buffers are still open.
Outcome Run(const QStringList &arguments, const QByteArray &input = QByteArray())
{
    QByteArray inBytes = input;
    QByteArray outBytes;
    QByteArray errBytes;
    QBuffer in(&inBytes);
    QBuffer out(&outBytes);
    QBuffer err(&errBytes);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    Outcome outcome;
    outcome.status = RunTextCommandLine(arguments, in, out, err);
    outcome.out = QString::fromUtf8(outBytes);
    outcome.err = QString::fromUtf8(errBytes);
    return outcome;
}

} // namespace

class TestTextCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commands_data();
    void commands();
    void badUsage_data();
    void badUsage();
    void readsFile();
    void unreadableFile();
    void replaceReportsCount();
};

void TestTextCommandLine::commands_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("output");
    QTest::newRow("syllables") << QStringList{"syllables"} << QByteArray("мама, папка\n")
                               << QStringLiteral("ма\nма\nпап\nка\n");
    // A lone CR counts as a line break, so the word split over it is joined before the text is cut
    // into words: "пере-", CR, "нос" gives "перенос".
    QTest::newRow("words joins wrapped CR-only lines")
        << QStringList{"words"} << QByteArray("пере-\rнос да") << QStringLiteral("перенос\nда\n");
    QTest::newRow("sentences over CR LF")
        << QStringList{"sentences"} << QByteArray("Раз\r\nдва. Три!")
        << QStringLiteral("Раз два.\nТри!\n");
    // Line commands differ here: sort ends its last line even if the input did not, while upper
    // below leaves the last line open.
    QTest::newRow("sort, no final break")
        << QStringList{"sort"} << QByteArray("б\nа") << QStringLiteral("а\nб\n");
    // The count is padded to five columns and followed by one blank, so 2 is printed after four
    // blanks.
    QTest::newRow("group") << QStringList{"group"} << QByteArray("да\nда\nнет\n")
                           << QStringLiteral("    2 да\n    1 нет\n");
    // CR LF in the input comes out as a bare line feed.
    QTest::newRow("upper keeps the missing final break")
        << QStringList{"upper"} << QByteArray("ёж\r\nа") << QStringLiteral("ЁЖ\nА");
    // The literal is cut in two because A is a hexadecimal digit: written together, the escape
    // \xBF would take it in as well.
    QTest::newRow("UTF-8 byte-order mark skipped") << QStringList{"lower"}
                                                   << QByteArray("\xEF\xBB\xBF"
                                                                 "A\n")
                                                   << QStringLiteral("a\n");
    // Four lines go in (a, an empty one, one of two blanks, b) and three come out, so a gap of one
    // empty line remains.
    QTest::newRow("drop-empty") << QStringList{"drop-empty"} << QByteArray("a\n\n  \nb\n")
                                << QStringLiteral("a\n\nb\n");
    QTest::newRow("empty input") << QStringList{"group"} << QByteArray() << QString();
    QTest::newRow("replace, whole word, match case")
        << QStringList{"replace", "--find", "кот", "--with", "пёс", "--whole-word", "--match-case"}
        << QByteArray("кот котик Кот\n") << QStringLiteral("пёс котик Кот\n");
    // An empty replacement is allowed and deletes the matches. Both words go, and the blank
    // between them stays.
    QTest::newRow("replace, ignoring case") << QStringList{"replace", "--find", "кот", "--with", ""}
                                            << QByteArray("Кот кот\n") << QStringLiteral(" \n");
    QTest::newRow("standard input named -")
        << QStringList{"reverse", "-"} << QByteArray("1\n2\n") << QStringLiteral("2\n1\n");
}

// The error stream is not compared here, since replace reports its count there even when it
// succeeds.
void TestTextCommandLine::commands()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, output);
    const Outcome outcome = Run(arguments, input);
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.out, output);
}

void TestTextCommandLine::badUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("problem");
    QTest::newRow("no command") << QStringList{} << "не указана команда";
    QTest::newRow("unknown command") << QStringList{"shuffle"} << "неизвестная команда shuffle";
    // The option itself exists, but belongs to replace, so sort must refuse it as unknown.
    QTest::newRow("option of another command")
        << QStringList{"sort", "--find", "a"} << "неизвестный параметр --find";
    QTest::newRow("two files") << QStringList{"sort", "a.txt", "b.txt"}
                               << "больше одного входного файла";
    QTest::newRow("replace without --with")
        << QStringList{"replace", "--find", "a"} << "для replace нужны --find и --with";
    // An empty --find is told apart from an absent one and has its own message, while an empty
    // --with is valid.
    QTest::newRow("replace with an empty find text")
        << QStringList{"replace", "--find", "", "--with", "b"}
        << "текст для поиска не может быть пустым";
    // --find stands last, so no argument is left to be its value.
    QTest::newRow("option without value")
        << QStringList{"replace", "--with", "b", "--find"} << "у --find нет значения";
}

// Wrong usage must leave the output empty although input is waiting. The error stream starts with
// the problem on a line of its own, and the usage text follows.
void TestTextCommandLine::badUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, problem);
    const Outcome outcome = Run(arguments, QByteArray("text\n"));
    QCOMPARE(outcome.status, 2);
    QCOMPARE(outcome.out, QString());
    QVERIFY2(outcome.err.startsWith(QStringLiteral("lexivo text: ") + problem + '\n'),
             qPrintable(outcome.err));
    QVERIFY(outcome.err.contains(QStringLiteral("Использование:\n  lexivo text")));
}

void TestTextCommandLine::readsFile()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("list.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("в\nа\nб");
    // Closing flushes the bytes to disk before the command opens the same file by name.
    file.close();
    // The other input must not show up in the result: a named file replaces standard input.
    const Outcome outcome = Run({QStringLiteral("sort"), file.fileName()}, QByteArray("ignored"));
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.out, QStringLiteral("а\nб\nв\n"));
}

void TestTextCommandLine::unreadableFile()
{
    QTemporaryDir dir;
    // The directory is new and empty, so this path is sure not to exist.
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    const Outcome outcome = Run({QStringLiteral("sort"), missing});
    QCOMPARE(outcome.status, 1);
    QCOMPARE(outcome.out, QString());
    QVERIFY(outcome.err.startsWith(QStringLiteral("lexivo text: не удалось прочитать ") + missing));
}

void TestTextCommandLine::replaceReportsCount()
{
    const Outcome outcome =
        Run({QStringLiteral("replace"), QStringLiteral("--find"), QStringLiteral("a"),
             QStringLiteral("--with"), QStringLiteral("bb")},
            QByteArray("aXa"));
    // Two matches in "aXa" give "bbXbb". The count goes to the error stream, which keeps the
    // output fit for a pipe.
    QCOMPARE(outcome.out, QStringLiteral("bbXbb"));
    QCOMPARE(outcome.err, QStringLiteral("замен: 2\n"));
}

QTEST_GUILESS_MAIN(TestTextCommandLine)
#include "tst_textcommandline.moc"
