/*
 * Runs the real SoX over a generated tone and tests how a finished run and the file it left are
 * judged. initTestCase() writes the tone once and converts it to WAV, Ogg and MP3, each kept whole
 * and also cut to 70% of its bytes; later tests read these from the shared folder. The check takes
 * a run result and an output path, so the tables pair made-up results with real files to bring out
 * each kind of failure. The last two tests hand it the results of actual runs.
 */
#include "FaultySox.h"
#include "ProcessRunner.h"
#include "SignalFiles.h"
#include "SmallDisk.h"
#include "SoxOutputCheck.h"
#include "TestSox.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

namespace
{

const WavFormat Format{16, 1, 44100};
// The length each whole output must decode to: changing the format or the sample rate leaves it
// alone.
const double ToneSeconds = 2.5;

// A result with nothing against it. Tests pair it with a bad file, so that only the file can fail
// the check, or spoil a copy of it to imitate a failed run.
RunResult Clean()
{
    RunResult result;
    result.started = true;
    result.exitCode = 0;
    return result;
}

// Keeps the first keptShare of the bytes, header included, so the copy still begins like a sound
// file: with 0.7, 1000 bytes become 700. A copy left with no bytes counts as a failure, because
// write() must return more than 0.
bool CopyTruncated(const QString &from, const QString &to, double keptShare)
{
    QFile input(from);
    QFile output(to);
    if (!input.open(QIODevice::ReadOnly) || !output.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = input.readAll();
    return output.write(bytes.left(int(bytes.size() * keptShare))) > 0;
}

} // namespace

Q_DECLARE_METATYPE(RunResult)

// The check of a finished SoX run: status, FAIL lines, a readable output of the
// right length. Outputs come from the real SoX, broken ones by cutting them.
class TestSoxOutputCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the other tests, and a failed check here keeps them from
    // running on missing files.
    void initTestCase()
    {
        m_sox = TestSox::Path();
        QVERIFY2(!m_sox.isEmpty(), "sox must be installed");
        QVERIFY(m_dir.isValid());
        m_take = m_dir.filePath(QStringLiteral("take.wav"));
        QVERIFY(SignalFiles::WriteWav(
            m_take, Format, SignalFiles::ToneBetweenSilence(Format, 0, ToneSeconds, 0.5)));
        // The take is at 44100 Hz and the outputs at 48000 Hz, so the length has to come from the
        // output's own rate. Its 120000 frames are 2.5 s; divided by the take's rate they would
        // give 2.72 s.
        for (const char *type : {"wav", "ogg", "mp3"}) {
            const QString output = m_dir.filePath(QStringLiteral("whole.") + QLatin1String(type));
            const RunResult run = RunAndWait(ExternalCommand(m_sox)
                                                 .quoted(m_take)
                                                 .word(QStringLiteral("--rate"))
                                                 .word(QStringLiteral("48000"))
                                                 .quoted(output),
                                             m_dir.path());
            QVERIFY2(run.succeeded(), qPrintable(run.errorOutput));
            QVERIFY(CopyTruncated(
                output, m_dir.filePath(QStringLiteral("cut.") + QLatin1String(type)), 0.7));
        }
    }

    // Every format the exports write is read back, and its length is found.
    void wholeOutputsPass_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("wav") << QStringLiteral("wav");
        QTest::newRow("ogg") << QStringLiteral("ogg");
        QTest::newRow("mp3") << QStringLiteral("mp3");
    }
    void wholeOutputsPass()
    {
        QFETCH(QString, type);
        const QString path = m_dir.filePath(QStringLiteral("whole.") + type);
        const SoxOutputCheck check = SoxOutputCheck::Of(Clean(), path, ToneSeconds);
        QVERIFY2(check.ok(), qPrintable(check.reason()));
        QVERIFY(check.seconds().has_value());
        // The margin leaves room for the padding of lossy formats. An MP3 frame holds 1152
        // samples, 24 ms at 48000 Hz, so two extra frames still pass.
        QVERIFY2(qAbs(*check.seconds() - ToneSeconds) < 0.06,
                 qPrintable(QString::number(*check.seconds())));
    }

    void failuresAreNamed_data()
    {
        QTest::addColumn<RunResult>("result");
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("expected"); // 0: no expected length
        QTest::addColumn<QString>("cause");

        // Unlike the rows below, this one does not begin from Clean(), so the started flag is
        // never set.
        RunResult notStarted;
        notStarted.errorOutput = QStringLiteral("No such file or directory");
        QTest::newRow("not started") << notStarted << "whole.wav" << 0.0 << "не запустилась";
        RunResult crashed = Clean();
        // The exit code stays 0, so the crash flag alone has to fail this run.
        crashed.crashed = true;
        QTest::newRow("crashed") << crashed << "whole.wav" << 0.0 << "аварийно";
        RunResult status = Clean();
        // The error text holds a FAIL line as well, yet the reason must name the exit status.
        status.exitCode = 2;
        status.errorOutput = QStringLiteral("sox FAIL formats: can't open input file");
        QTest::newRow("exit status") << status << "whole.wav" << 0.0 << "с кодом 2";
        // SoX 14.4 on a full disk: status 0, but a FAIL line.
        RunResult failLine = Clean();
        // The warning comes first, so the reason has to quote the FAIL line and not just the start
        // of the text.
        failLine.errorOutput =
            QStringLiteral("sox WARN dither: dither clipped 1 samples\n"
                           "sox FAIL sox: `x.wav' error writing output file: No space left "
                           "on device");
        QTest::newRow("FAIL line, status 0")
            << failLine << "whole.wav" << 0.0 << "No space left on device";
        QTest::newRow("no output") << Clean() << "missing.wav" << 0.0 << "не создала";
        QTest::newRow("empty output") << Clean() << "empty.ogg" << 0.0 << "пуст";
        QTest::newRow("not sound") << Clean() << "text.mp3" << 0.0 << "не читается как звук";
        // In the three cut rows the run is clean and the file still opens as sound, so the length
        // gives them away: the WAV holds about 0.7 * 2.5 = 1.75 s.
        QTest::newRow("cut wav") << Clean() << "cut.wav" << ToneSeconds << "вместо 2.500 с";
        QTest::newRow("cut ogg") << Clean() << "cut.ogg" << ToneSeconds << "вместо 2.500 с";
        QTest::newRow("cut mp3") << Clean() << "cut.mp3" << ToneSeconds << "вместо 2.500 с";
        // The length is checked in both directions: here 2.5 s of sound meets an expected 1.25 s.
        QTest::newRow("longer than expected")
            << Clean() << "whole.wav" << ToneSeconds / 2 << "вместо 1.250 с";
    }
    void failuresAreNamed()
    {
        QFETCH(RunResult, result);
        QFETCH(QString, file);
        QFETCH(double, expected);
        QFETCH(QString, cause);
        // The temporary QFile creates the file and closes it at the end of the statement, leaving
        // 0 bytes. Nothing creates missing.wav, which its row depends on.
        QFile(m_dir.filePath(QStringLiteral("empty.ogg"))).open(QIODevice::WriteOnly);
        QFile text(m_dir.filePath(QStringLiteral("text.mp3")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray("not a sound at all\n").repeated(100));
        // Closing writes out what QFile still buffers; the check opens the file by path and might
        // otherwise find it empty.
        text.close();

        const QString path = m_dir.filePath(file);
        // The table cannot hold "no length", so 0 stands for it and becomes an empty optional,
        // which turns the length comparison off.
        const SoxOutputCheck check = SoxOutputCheck::Of(
            result, path, expected > 0 ? std::optional<double>(expected) : std::nullopt);
        QVERIFY(!check.ok());
        // Whatever the cause, the reason must name the file, in quotes.
        QVERIFY2(check.reason().contains(QStringLiteral("\"") + path + QStringLiteral("\"")),
                 qPrintable(check.reason()));
        QVERIFY2(check.reason().contains(cause), qPrintable(check.reason()));
    }

    // Without an expected length a cut file still decodes and passes: only
    // the FAIL line or the length tells it apart.
    void cutOutputPassesWithoutExpectedLength()
    {
        const SoxOutputCheck check =
            SoxOutputCheck::Of(Clean(), m_dir.filePath(QStringLiteral("cut.wav")));
        QVERIFY2(check.ok(), qPrintable(check.reason()));
        // About 1.75 s is left, below the limit of 2.5 * 0.8 = 2.0 s.
        QVERIFY(*check.seconds() < ToneSeconds * 0.8);
    }

    void failLines_data()
    {
        QTest::addColumn<QString>("errorOutput");
        QTest::addColumn<int>("count");
        QTest::newRow("none") << QString() << 0;
        QTest::newRow("warning only") << "sox WARN rate: rate clipped 3 samples" << 0;
        // A line counts by FAIL standing right after the program's name, whatever that name is;
        // the next row has the word further on and counts 0.
        QTest::newRow("wrapper name") << "/opt/x/sox-14 FAIL sox: no space" << 1;
        QTest::newRow("FAIL inside a message")
            << "sox WARN mp3: tag says FAIL but that is a word" << 0;
        // Line ends are mixed and another message stands between the two, so neither may hide or
        // join them.
        QTest::newRow("two") << "sox FAIL a: x\r\nsox INFO b\nsox FAIL c: y\n" << 2;
    }
    void failLines()
    {
        QFETCH(QString, errorOutput);
        QFETCH(int, count);
        QCOMPARE(SoxOutputCheck::FailLines(errorOutput).size(), count);
    }

    // The real SoX writing onto a full disk ends with status 0; the check
    // still fails it, for each format.
    void fullDiskFails_data() { wholeOutputsPass_data(); }
    void fullDiskFails()
    {
        QFETCH(QString, type);
        SmallDisk disk(64 * 1024);
        LEXIVO_REQUIRE_SMALL_DISK(disk);
        // The WAV alone needs 2.5 * 44100 * 2 = 220500 bytes of sound, far more than the 4096
        // left.
        QVERIFY(disk.fillLeaving(4096));
        const QString output = disk.filePath(QStringLiteral("out.") + type);
        const RunResult run =
            RunAndWait(ExternalCommand(m_sox).quoted(m_take).quoted(output), m_dir.path());
        // A program that never started would fail the check too, and the test would pass without
        // having touched the full disk.
        QVERIFY(run.started);
        const SoxOutputCheck check = SoxOutputCheck::Of(run, output, ToneSeconds);
        QVERIFY(!check.ok());
        QVERIFY2(check.reason().contains(output), qPrintable(check.reason()));
    }

    // A SoX that makes a whole file but reports a failure is not believed.
    void failLineOfARealRun()
    {
        const FaultySox faulty(m_dir.path(), m_sox, 1, FaultySox::Fault::FailLine);
        const QString output = m_dir.filePath(QStringLiteral("reported.wav"));
        const RunResult run =
            RunAndWait(ExternalCommand(faulty.path()).quoted(m_take).quoted(output), m_dir.path());
        QCOMPARE(run.exitCode, 0);
        // The status is 0 and the length is right, so the FAIL line is the only thing left to fail
        // the run.
        QCOMPARE(SoxOutputCheck::DecodedSeconds(output).value_or(0), ToneSeconds);
        const SoxOutputCheck check = SoxOutputCheck::Of(run, output, ToneSeconds);
        QVERIFY(!check.ok());
        QVERIFY2(check.reason().contains(QStringLiteral("SoX сообщила об ошибке")),
                 qPrintable(check.reason()));
        // One call means the check itself did not go through the faulty program.
        QCOMPARE(faulty.calls(), 1);
    }

private:
    // Shared by all tests of the class, so a new test must not write over take.wav or the whole.*
    // and cut.* files.
    QTemporaryDir m_dir;
    QString m_sox;
    QString m_take;
};

QTEST_GUILESS_MAIN(TestSoxOutputCheck)
#include "tst_soxoutputcheck.moc"
