/*
 * Starts the built executable once per table row, feeds it input through a pipe and compares exit
 * code, output bytes and the start of the error stream. The first argument is "text", which
 * selects this mode of the program. Unlike a call within the process, this also covers how the
 * program passes on its arguments, streams and status.
 */
#include <QProcess>
#include <QTest>

// "lexivo text" as a shell runs it: real standard input, output, error and exit code.
class TestTextProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runs_data();
    void runs();
};

void TestTextProcess::runs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("error");
    // Output is compared as raw bytes, so this row also fixes bare line feeds on output for CR LF
    // on input.
    QTest::newRow("syllables") << QStringList{"text", "syllables"} << QByteArray("Мама\r\nпапка")
                               << 0 << QByteArray("Ма\nма\nпап\nка\n") << QByteArray();
    QTest::newRow("replace") << QStringList{"text", "replace", "--find", "a", "--with", "bb"}
                             << QByteArray("aXa\n") << 0 << QByteArray("bbXbb\n")
                             << QByteArray("замен: 2\n");
    // Just the beginning of the message is given, as runs() compares the error stream by prefix.
    QTest::newRow("bad command") << QStringList{"text", "shuffle"} << QByteArray() << 2
                                 << QByteArray() << QByteArray("lexivo text: неизвестная команда");
    QTest::newRow("missing file") << QStringList{"text", "sort", "/nonexistent/list.txt"}
                                  << QByteArray() << 1 << QByteArray()
                                  << QByteArray(
                                         "lexivo text: не удалось прочитать /nonexistent/list.txt");
}

void TestTextProcess::runs()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, error);
    QProcess process;
    // LEXIVO_EXECUTABLE must be defined as a string literal at build time, because QStringLiteral
    // accepts nothing else.
    process.start(QStringLiteral(LEXIVO_EXECUTABLE), arguments);
    QVERIFY(process.waitForStarted());
    process.write(input);
    // Closing the channel gives the program its end of input once the pending bytes are written.
    // Without it, a command that reads to the end would wait until the timeout below.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(30000));
    // The exit code has meaning only after a normal exit, so a crash is ruled out first.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);
    QCOMPARE(process.readAllStandardOutput(), output);
    // An empty expected error matches whatever the stream holds, so the syllables row does not
    // prove it silent.
    QVERIFY2(process.readAllStandardError().startsWith(error), qPrintable(QString(error)));
}

QTEST_GUILESS_MAIN(TestTextProcess)
#include "tst_textprocess.moc"
