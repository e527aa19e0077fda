/*
 * Builds takes whose sound is known in advance and compares what the check measures and decides
 * with numbers worked out by hand. Small makers write each take into a temporary folder, so a
 * table row can carry its own file. The tests go from the inside out: first one file through
 * CheckTakeFile(), then measuring and judging as separate steps, then the command line with
 * in-memory buffers, and last the built program as a process. Stored verdicts and awkward file
 * names have tests of their own.
 */
#include "SignalFiles.h"
#include "StoredVerdict.h"
#include "TakeCheck.h"
#include "TakeCheckCommandLine.h"
#include "WavFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>

using namespace lexivo;

namespace
{

// The usual format of a test take; rows that need stereo or 24 bits pass their own.
const WavFormat Mono16{16, 1, 44100};

using Maker = std::function<bool(const QString &path)>;

// Returns a function that writes the take later, once the test has a folder for it. The silence
// stands on both sides, so Tone(0.2, 0.5, ...) lasts 0.9 s. [=] copies the format even though it
// arrives by reference; a captured reference would dangle for a format built in the table row.
Maker Tone(double silenceS, double toneS, double level, const WavFormat &format = Mono16)
{
    return [=](const QString &path) {
        return SignalFiles::WriteWav(
            path, format, SignalFiles::ToneBetweenSilence(format, silenceS, toneS, level));
    };
}

// For sound that a plain tone cannot give. The samples are interleaved by channel, and an empty
// vector makes a valid file with 0 frames.
Maker Samples(std::vector<float> samples, const WavFormat &format = Mono16)
{
    return [=](const QString &path) { return SignalFiles::WriteWav(path, format, samples); };
}

// Writes raw bytes with no sound header of its own, for files that are broken or not sound. A
// short write counts as a failure, so a test never judges half of the intended file.
Maker Bytes(const QByteArray &bytes)
{
    return [=](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
}

// Full scale in one channel for three frames that straddle the scanner's block
// border; the other channel stays quiet.
std::vector<float> ClipAcrossBlocks()
{
    // Frame 8192 lies at about 0.186 s, inside the tone that runs from 0.1 to 0.5 s, so the added
    // peaks leave the measured silences alone. Samples alternate between the channels, which puts
    // the second channel of a frame at frame * 2 + 1.
    const WavFormat stereo{16, 2, 44100};
    std::vector<float> samples = SignalFiles::ToneBetweenSilence(stereo, 0.1, 0.4, 0.5);
    for (size_t frame = 8191; frame <= 8193; ++frame)
        samples[frame * 2 + 1] = 1.0f;
    return samples;
}

} // namespace

// Lets a maker be stored in a column of the test table and fetched again.
Q_DECLARE_METATYPE(Maker)

class TestTakeCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the two by name: it calls verdicts_data() to fill the table, then verdicts()
    // once for each row.
    void verdicts_data();
    void verdicts();
    void judgedAsStored();
    void commandLine();
    void storedVerdictIsReportedWhileTheTakeIsUnchanged();
    void commandLineAsProcess();
    void awkwardFiles();
};

void TestTakeCheck::verdicts_data()
{
    QTest::addColumn<Maker>("make");
    QTest::addColumn<QString>("verdict");
    // Times are in seconds and the peak is in dBFS, where a level of 1.0 is 0 and halving it takes
    // off about 6: 0.5 gives -6, 0.01 gives -40.
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("peak");
    QTest::addColumn<double>("leading");
    QTest::addColumn<double>("trailing");
    QTest::addColumn<bool>("clipped");
    // A sine twice full scale, squared off by the 16-bit range.
    QTest::newRow("squared-off sine")
        << Tone(0.2, 0.5, 2.0) << "clipped" << 0.9 << 0.0 << 0.2 << 0.2 << true;
    // Touching full scale once per period is no clipping.
    QTest::newRow("full-scale sine")
        << Tone(0.2, 0.5, 1.0) << "ok" << 0.9 << 0.0 << 0.2 << 0.2 << false;
    // This row and the next enclose the limit for a quiet take: a peak of -40 is too low, -25 is
    // enough.
    QTest::newRow("-40 dBFS") << Tone(0.2, 0.5, 0.01) << "quiet" << 0.9 << -40.0 << 0.2 << 0.2
                              << false;
    QTest::newRow("-25 dBFS") << Tone(0.2, 0.5, 0.056) << "ok" << 0.9 << -25.0 << 0.2 << 0.2
                              << false;
    // The whole file lasts 0.65 s, so it is the 50 ms of sound between the silences that makes it
    // short.
    QTest::newRow("50 ms") << Tone(0.3, 0.05, 0.5) << "short" << 0.65 << -6.0 << 0.3 << 0.3
                           << false;
    // With no frames there is no level to compute; the peak falls back to the silence floor and
    // both silences are 0.
    QTest::newRow("0 frames") << Samples({}) << "empty" << 0.0 << SilenceFloorDbfs << 0.0 << 0.0
                              << false;
    // When no sample is loud enough to end the leading silence, the whole take counts as leading
    // and the trailing silence stays 0, so the same second is not counted twice.
    QTest::newRow("digital silence") << Samples(std::vector<float>(44100, 0.0f)) << "empty" << 1.0
                                     << SilenceFloorDbfs << 1.0 << 0.0 << false;
    // Without a measured noise floor, only digital silence is no sound.
    QTest::newRow("tone under 1%")
        << Tone(0, 1.0, 0.005) << "quiet" << 1.0 << -46.0 << 1.0 << 0.0 << false;
    // Two channels must not double the times: the duration is 0.1 + 0.4 + 0.1 = 0.6 s, counted in
    // frames.
    QTest::newRow("clip across blocks") << Samples(ClipAcrossBlocks(), WavFormat{16, 2, 44100})
                                        << "clipped" << 0.6 << 0.0 << 0.1 << 0.1 << true;
    // Full scale is a different sample value in 24 bits, so the clipping limit has to follow the
    // format.
    QTest::newRow("24-bit clipped") << Tone(0.1, 0.3, 1.5, WavFormat{24, 1, 48000}) << "clipped"
                                    << 0.5 << 0.0 << 0.1 << 0.1 << true;
    // The fmt chunk claims 0x7fffffff bytes while 64 follow, so a reader that believed the size
    // would run past the end. The length of 20 is given because the header holds zero bytes, at
    // which a plain string would stop.
    QTest::newRow("broken header")
        << Bytes(QByteArray("RIFF\x10\0\0\0WAVEfmt \xff\xff\xff\x7f", 20) + QByteArray(64, 'x'))
        << "unreadable" << 0.0 << SilenceFloorDbfs << 0.0 << 0.0 << false;
    QTest::newRow("not a sound file") << Bytes("just some text\n") << "unreadable" << 0.0
                                      << SilenceFloorDbfs << 0.0 << 0.0 << false;
}

void TestTakeCheck::verdicts()
{
    QFETCH(Maker, make);
    QFETCH(QString, verdict);
    QFETCH(double, duration);
    QFETCH(double, peak);
    QFETCH(double, leading);
    QFETCH(double, trailing);
    QFETCH(bool, clipped);
    QTemporaryDir dir;
    // The Cyrillic name also tests that the path and the reported name survive outside ASCII.
    const QString path = dir.filePath(QStringLiteral("СЛОВО.wav"));
    QVERIFY(make(path));

    const TakeCheckResult result = CheckTakeFile(path);
    QCOMPARE(result.file, QStringLiteral("СЛОВО.wav"));
    QCOMPARE(result.verdict, verdict);
    // A problem text goes with each verdict but "ok", and an "ok" take has none.
    QCOMPARE(result.problem.isEmpty(), verdict == QStringLiteral("ok"));
    QVERIFY2(std::abs(result.durationS - duration) < 0.002,
             qPrintable(QString::number(result.durationS)));
    QVERIFY2(std::abs(result.peakDbfs - peak) < 0.5, qPrintable(QString::number(result.peakDbfs)));
    // Equality is allowed because a silent or empty take has both values at the floor.
    QVERIFY(result.rmsDbfs <= result.peakDbfs);
    QVERIFY2(std::abs(result.leadingSilenceS - leading) < 0.003,
             qPrintable(QString::number(result.leadingSilenceS)));
    QVERIFY2(std::abs(result.trailingSilenceS - trailing) < 0.003,
             qPrintable(QString::number(result.trailingSilenceS)));
    QCOMPARE(result.clippedSamples > 0, clipped);
    // A run of clipped samples split at the block border would count too few or be missed, so the
    // exact number matters here.
    if (QTest::currentDataTag() == QByteArray("clip across blocks"))
        QCOMPARE(result.clippedSamples, qint64(3));
}

void TestTakeCheck::judgedAsStored()
{
    QTemporaryDir dir;
    const QString raw = dir.filePath(QStringLiteral("raw.wav"));
    const QString stored = dir.filePath(QStringLiteral("ДА.wav"));
    // The capture was clipped; the stored take was normalised down below full scale.
    QVERIFY(Tone(0.2, 0.5, 2.0)(raw));
    // At 0.9 the stored take shows no clipping of its own, so the verdict below can only come from
    // the count measured on the capture.
    QVERIFY(Tone(0, 0.5, 0.9)(stored));
    const TakeMeasures capture = MeasureTake(raw);
    // Everything but the clip count is measured on the stored file. Scaling down hides clipping
    // without undoing it, which is why the capture's count is handed over separately.
    QCOMPARE(
        JudgeTake(QStringLiteral("ДА.wav"), MeasureTake(stored), capture.clippedSamples).verdict,
        QStringLiteral("clipped"));

    // A quiet capture normalised to a loud take is judged as the loud take it became,
    // as `lexivo check` judges the file.
    const TakeCheckResult result = JudgeTake(QStringLiteral("ДА.wav"), MeasureTake(stored), 0);
    QCOMPARE(result.verdict, QStringLiteral("ok"));
    QCOMPARE(result.verdict, CheckTakeFile(stored).verdict);
    QCOMPARE(result.file, QStringLiteral("ДА.wav"));
}

void TestTakeCheck::commandLine()
{
    QTemporaryDir dir;
    QVERIFY(Tone(0.1, 0.5, 0.5)(dir.filePath(QStringLiteral("b.wav"))));
    // The upper-case extension must be accepted as well, while notes.txt must be passed over.
    QVERIFY(Tone(0.1, 0.5, 0.5)(dir.filePath(QStringLiteral("A.WAV"))));
    QVERIFY(Bytes("text")(dir.filePath(QStringLiteral("notes.txt"))));

    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    // The status is 0 when each take is "ok" and 1 when some take is not.
    QCOMPARE(RunTakeCheckCommandLine({dir.path()}, out, err), 0);
    const QList<QByteArray> lines = out.data().split('\n');
    QCOMPARE(lines.size(), 3); // two takes, in the panel's order, and the final break
    // The fields are name, duration, peak, RMS, clipped samples, leading silence, trailing silence
    // and verdict. RMS covers the silence too: a sine at 0.5 has a mean square of 0.125, times 0.5
    // / 0.7 gives 0.089, which is -10.5 dB.
    QCOMPARE(lines[0], QByteArray("A.WAV\t0.700\t-6.0\t-10.5\t0\t0.100\t0.100\tok"));
    QVERIFY(lines[1].startsWith("b.wav\t"));
    QVERIFY(err.data().isEmpty());

    // One take without sound is enough to turn the status to 1, and it still gets a full line.
    QVERIFY(Samples({})(dir.filePath(QStringLiteral("c.wav"))));
    out.setData({});
    out.open(QIODevice::WriteOnly);
    QCOMPARE(RunTakeCheckCommandLine({dir.path()}, out, err), 1);
    QVERIFY(out.data().endsWith("c.wav\t0.000\t-144.0\t-144.0\t0\t0.000\t0.000\tempty\n"));
}

void TestTakeCheck::storedVerdictIsReportedWhileTheTakeIsUnchanged()
{
    QTemporaryDir dir;
    const QString take = dir.filePath(QStringLiteral("ДА.wav"));
    QVERIFY(Tone(0.1, 0.5, 0.5)(take));
    QCOMPARE(CheckTakeFile(take).verdict, QStringLiteral("ok"));
    // The sound itself is "ok", so a "clipped" answer can only come from the stored verdict.
    const StoredVerdict marked{QStringLiteral("clipped"), QStringLiteral("Перегрузка")};
    // write() returns the error text, so an empty string means success.
    QCOMPARE(marked.write(take), QString());
    QVERIFY(QFileInfo(StoredVerdict::PathFor(take)).fileName().startsWith(QLatin1Char('.')));
    QCOMPARE(CheckTakeFile(take).verdict, QStringLiteral("clipped"));
    QCOMPARE(CheckTakeFile(take).problem, QStringLiteral("Перегрузка"));

    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    QCOMPARE(RunTakeCheckCommandLine({dir.path()}, out, err), 1);
    QVERIFY2(out.data().endsWith("\tclipped\n"), out.data().constData());

    // Another take under the name is judged afresh.
    QVERIFY(Tone(0.1, 0.3, 0.5)(take));
    QCOMPARE(CheckTakeFile(take).verdict, QStringLiteral("ok"));

    // A verdict that lives elsewhere behind a link is not this take's.
    QCOMPARE(marked.write(take), QString());
    // The verdict was just written for the present take and would be believed in its own place;
    // moving it and leaving a link changes nothing but where it lives.
    QTemporaryDir elsewhere;
    const QString moved = elsewhere.filePath(QStringLiteral("verdict"));
    QVERIFY(QFile::rename(StoredVerdict::PathFor(take), moved));
    QVERIFY(QFile::link(moved, StoredVerdict::PathFor(take)));
    QCOMPARE(CheckTakeFile(take).verdict, QStringLiteral("ok"));
}

void TestTakeCheck::commandLineAsProcess()
{
    QTemporaryDir dir;
    QVERIFY(Tone(0.2, 0.5, 2.0)(dir.filePath(QStringLiteral("ГРОМКО.wav"))));
    QVERIFY(Tone(0.2, 0.5, 0.3)(dir.filePath(QStringLiteral("ХОРОШО.wav"))));
    // Four bytes are a WAV by name and by first bytes, but there is no header to read.
    QVERIFY(Bytes("RIFF")(dir.filePath(QStringLiteral("ЛОМ.wav"))));

    // out and err are only the beginnings of what the program prints, and an empty one matches
    // whatever the stream holds.
    struct Run {
        QStringList arguments;
        int status;
        QByteArray out;
        QByteArray err;
    };
    // The folder run ends with 1 because of the clipped and the broken take, a single good take
    // with 0, and a missing or unknown path with 2, so callers can tell a bad take from a wrong
    // call.
    const QList<Run> runs{
        {{"check", dir.path()}, 1, "ГРОМКО.wav\t0.900\t0.0\t-3.6\t", {}},
        {{"check", dir.filePath(QStringLiteral("ХОРОШО.wav"))}, 0, "ХОРОШО.wav\t0.900\t-10.5", {}},
        // The loudness fields follow the verdict; the fields before stay where they were.
        {{"check", "--loudness", dir.filePath(QStringLiteral("ХОРОШО.wav"))},
         0,
         "ХОРОШО.wav\t0.900\t-10.5\t-16.0\t0\t0.200\t0.200\tok\t-12.4\t-10.5\n",
         {}},
        {{"check", "--help"}, 0, "Использование:\n  lexivo check", {}},
        {{"check"}, 2, {}, "lexivo check: укажите запись"},
        {{"check", dir.filePath(QStringLiteral("nothing"))}, 2, {}, "lexivo check: нет такого"},
    };
    for (const Run &run : runs) {
        QProcess process;
        process.start(QStringLiteral(LEXIVO_EXECUTABLE), run.arguments);
        QVERIFY(process.waitForFinished(30000));
        // The exit code means nothing after a crash, so the way the process ended is checked
        // first.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), run.status);
        const QByteArray out = process.readAllStandardOutput();
        QVERIFY2(out.startsWith(run.out), out.constData());
        QVERIFY(process.readAllStandardError().startsWith(run.err));
        // Only the folder run has this status: three takes, three lines, and the broken one does
        // not stop the rest from being reported.
        if (run.status == 1) {
            QCOMPARE(out.count('\n'), 3);
            QVERIFY(out.contains("ЛОМ.wav\t0.000\t-144.0\t-144.0\t0\t0.000\t0.000\tunreadable\n"));
            QVERIFY(out.contains("ХОРОШО.wav\t0.900\t-10.5\t"));
        }
    }
}

// Names that would break the line format are escaped; a pipe is reported, not
// waited on; a .wav file in a container SoX refuses is unreadable, as the
// exports would find it.
void TestTakeCheck::awkwardFiles()
{
    QTemporaryDir dir;
    // A backslash, a tab and a line break: the first is the escape sign itself, the others
    // separate fields and lines.
    for (const char *name : {"a\\b.wav", "t\tb.wav", "l\nb.wav"})
        QVERIFY(Tone(0.1, 0.5, 0.5)(dir.filePath(QString::fromUtf8(name))));
    const QString w64 = dir.filePath(QStringLiteral("w64.wav"));
    QProcess sox;
    // "-t w64" sets the container in spite of the .wav name, so the file is sound with a
    // misleading extension.
    sox.start(QStringLiteral("sox"), {"-n", "-r", "44100", "-b", "16", "-c", "1", "-t", "w64", w64,
                                      "synth", "0.5", "sine", "440"});
    QVERIFY(sox.waitForFinished(30000));
    QCOMPARE(sox.exitCode(), 0);
    const QString pipe = dir.filePath(QStringLiteral("x.wav"));
    // Opening a pipe for reading waits until someone writes to it, and here nobody does, so a
    // check that tried would hang.
    QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {pipe}), 0);

    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    // The pipe is given twice, as part of the folder and by its own path, yet the error output
    // below holds a single message.
    QCOMPARE(RunTakeCheckCommandLine({dir.path(), pipe}, out, err), 1);

    QList<QByteArray> names;
    QList<QByteArray> verdicts;
    for (const QByteArray &line : out.data().split('\n'))
        if (!line.isEmpty()) {
            const QList<QByteArray> fields = line.split('\t');
            // A raw tab in a name would make nine fields, and a raw line break would cut one
            // record into two short ones.
            QCOMPARE(fields.size(), 8);
            names << fields.first();
            verdicts << fields.last();
        }
    // The backslash is doubled, so a name that really contains a backslash and an "n" cannot be
    // confused with an escaped line break. The pipe gets no line among the results.
    QCOMPARE(names, (QList<QByteArray>{"a\\\\b.wav", "l\\nb.wav", "t\\tb.wav", "w64.wav"}));
    QCOMPARE(verdicts, (QList<QByteArray>{"ok", "ok", "ok", "unreadable"}));
    QCOMPARE(QString::fromUtf8(err.data()),
             QStringLiteral("lexivo check: не обычный файл, не проверен: %1\n").arg(pipe));
}

QTEST_GUILESS_MAIN(TestTakeCheck)
#include "tst_takecheck.moc"
