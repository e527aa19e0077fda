/*
 * Starts the real lexivo program as a child process, sends it a signal while its SoX runs hang,
 * and checks what it leaves behind. A wrapper script lets SoX write its output, then touches a
 * marker file and sleeps; the test sends the signal only after it sees that marker. Takes,
 * outputs, scripts and the program's temporary files each have their own folder, so a leftover can
 * be told by its place.
 */
#include "support/SoxWrapper.h"
#include "support/TestTakes.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace lexivo;

// `lexivo export` stopped by SIGTERM or SIGINT in the middle of its SoX runs:
// it stops them, removes its work folder, leaves no output and no older file
// changed, and ends with 128 + the signal.
class TestExportInterrupt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stopsCleanlyOnSignal_data();
    void stopsCleanlyOnSignal();
};

void TestExportInterrupt::stopsCleanlyOnSignal_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("target");
    // The condition goes unchanged into the "if" of the wrapper script.
    QTest::addColumn<QString>("hangs"); // a bash test: the runs that hang once written
    QTest::addColumn<int>("signal");
    QTest::newRow("merge, SIGTERM") << "merge"
                                    << "all.wav"
                                    << "[ \"$OUTPUT\" = temp10_1.wav ]" << SIGTERM;
    QTest::newRow("merge, SIGINT") << "merge"
                                   << "all.mp3"
                                   << "[ \"$OUTPUT\" = temp10_2.wav ]" << SIGINT;
    // Every take but the first hangs, so the signal arrives with one take done and others still
    // running.
    QTest::newRow("db, SIGTERM") << "db"
                                 << "sounds.db"
                                 << "[ \"$INPUT\" != t00.wav ]" << SIGTERM;
    QTest::newRow("convert, SIGINT") << "convert"
                                     << "."
                                     << "[ \"$INPUT\" != t00.wav ]" << SIGINT;
}

void TestExportInterrupt::stopsCleanlyOnSignal()
{
    QFETCH(QString, command);
    QFETCH(QString, target);
    QFETCH(QString, hangs);
    QFETCH(int, signal);
    QTemporaryDir takes, out, scripts, systemTemp;
    for (int i = 0; i < 25; ++i)
        TestTakes::WriteWav(
            takes.filePath(QStringLiteral("t%1.wav").arg(i, 2, 10, QLatin1Char('0'))), 4410);
    // The target "." is the output folder itself, used by convert; any other target is a file that
    // gets older content to protect.
    const bool intoFile = target != ".";
    if (intoFile) {
        QFile old(out.filePath(target));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older export");
    }
    const QString hung = scripts.filePath("hung");
    // exec turns the shell into sleep under the same process number, so stopping that process
    // leaves no separate sleep behind.
    const QString sox = SoxWrapper::Write(
        scripts.path(), QStringLiteral("\"$SOX\" \"$@\" || exit\n"
                                       "if %1; then touch '%2'; exec sleep 60; fi")
                            .arg(hangs, hung));
    QProcess lexivo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The program's work folder goes into a folder of this test, which has to be empty at the end.
    environment.insert("TMPDIR", systemTemp.path());
    lexivo.setProcessEnvironment(environment);
    lexivo.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    lexivo.start(LEXIVO_EXECUTABLE, {"export", command, "--sox", sox, "--jobs", "3", takes.path(),
                                     out.filePath(target)});
    QVERIFY(lexivo.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(hung), 30000);
    // A conversion stopped after its first take was written keeps that take.
    if (!intoFile)
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out.filePath("t00.ogg")), 30000);
    ::kill(pid_t(lexivo.processId()), signal);
    // The limit is shorter than the 60 seconds of sleep, so a program that waited for its runs
    // instead of stopping them would fail here.
    QVERIFY(lexivo.waitForFinished(30000));
    QCOMPARE(lexivo.exitStatus(), QProcess::NormalExit);
    // SIGTERM is 15 and gives 143; SIGINT is 2 and gives 130.
    QCOMPARE(lexivo.exitCode(), 128 + signal);

    QCOMPARE(SoxWrapper::ProcessesRunning(sox), 0);
    QVERIFY(QDir(systemTemp.path()).isEmpty());
    // Hidden files are listed too, so a partial output under a dot name would be found.
    const QStringList left = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
    if (intoFile) {
        QCOMPARE(left, QStringList{target});
        QFile old(out.filePath(target));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("an older export"));
    } else {
        // The first take was converted before the stop; nothing else is there.
        QCOMPARE(left, QStringList{"t00.ogg"});
    }
}

QTEST_GUILESS_MAIN(TestExportInterrupt)
#include "tst_ExportInterrupt.moc"
