/*
 * Checks the loudness measurement, the gain worked out from it and the processing step that
 * applies this gain. The measuring tests write synthetic WAV files into a temporary folder and
 * compare MeasureLoudness() with levels known from the signal; GainToTarget() is tested on bare
 * numbers without a file. The step tests send a copy of a take through ProcessTake() and measure
 * the file it leaves in the work folder, so they rely on the measurement being right.
 */
#include "Loudness.h"
#include "ProcessingChain.h"
#include "RecordingWorkFolder.h"
#include "SignalFiles.h"
#include "TakeProcessing.h"
#include "TestSox.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace lexivo;

namespace
{

// A part of a test signal: a sine of this many seconds at this peak level.
struct Part {
    double seconds;
    double dbfs;
};
using Parts = QList<Part>;

// EBU Tech 3341's signals: 1 kHz sines, the same in every channel.
std::vector<float> Sines(const WavFormat &format, const Parts &parts, double hertz = 1000,
                         double phase = 0)
{
    // Samples are interleaved: each frame adds its value once per channel.
    std::vector<float> samples;
    // Counts frames across all parts and is not reset between them, so the sine keeps its phase
    // where the level changes and no click adds energy there.
    size_t n = 0;
    for (const Part &part : parts) {
        const double amplitude = std::pow(10.0, part.dbfs / 20);
        const auto frames = size_t(std::lround(part.seconds * format.rate));
        for (size_t frame = 0; frame < frames; ++frame, ++n) {
            const double value =
                amplitude * std::sin(2 * M_PI * hertz * double(n) / format.rate + phase);
            samples.insert(samples.end(), size_t(format.channels), float(value));
        }
    }
    return samples;
}

// The fields are bits, channels and rate, in this order.
const WavFormat Stereo48{24, 2, 48000};
const WavFormat Mono48{24, 1, 48000};

} // namespace

Q_DECLARE_METATYPE(Parts)
Q_DECLARE_METATYPE(WavFormat)

class TestLoudness : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void integratedLoudness_data();
    void integratedLoudness();
    void truePeakBetweenSamples();
    void unreadableAndSilentTakes();
    void gainToTarget_data();
    void gainToTarget();
    void stepBringsTakesToTheTarget_data();
    void stepBringsTakesToTheTarget();
    void takeThatWouldClipIsHeldAtThePeakLimit();

private:
    QString writeTake(const QString &name, const WavFormat &format,
                      const std::vector<float> &samples);
    ProcessedTake process(const QString &takeFile, int targetLufs);

    QTemporaryDir m_dir;
};

QString TestLoudness::writeTake(const QString &name, const WavFormat &format,
                                const std::vector<float> &samples)
{
    const QString path = m_dir.filePath(name);
    // QVERIFY contains a plain return and does not compile in a function that returns a value.
    // qFatal ends the whole run instead.
    if (!SignalFiles::WriteWav(path, format, samples))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestLoudness::integratedLoudness_data()
{
    QTest::addColumn<WavFormat>("format");
    QTest::addColumn<Parts>("parts");
    QTest::addColumn<double>("lufs");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<bool>("shorterThanBlock");

    // Tech 3341, cases 1, 2 and 5 (the relative gate leaves out the quieter parts).
    QTest::newRow("3341 #1: -23 dBFS") << Stereo48 << Parts{{20, -23}} << -23.0 << 0.1 << false;
    QTest::newRow("3341 #2: -33 dBFS") << Stereo48 << Parts{{20, -33}} << -33.0 << 0.1 << false;
    // As an energy average: 40 s at 10^-2.6 = 0.00251 and 20.1 s at 10^-2 = 0.01, divided by 60.1
    // s, give 0.00502, which is -23.0 dB.
    QTest::newRow("3341 #5: gated")
        << Stereo48 << Parts{{20, -26}, {20.1, -20}, {20, -26}} << -23.0 << 0.1 << false;
    // A mono take is heard from both speakers: as loud as the stereo take.
    QTest::newRow("mono as dual mono") << Mono48 << Parts{{20, -23}} << -23.0 << 0.1 << false;
    QTest::newRow("44.1 kHz mono")
        << WavFormat{16, 1, 44100} << Parts{{5, -23}} << -23.0 << 0.1 << false;
    // Shorter than one gating block: measured repeated to fill one.
    QTest::newRow("0.2 s word") << Mono48 << Parts{{0.2, -23}} << -23.0 << 0.2 << true;
    QTest::newRow("0.05 s click") << Stereo48 << Parts{{0.05, -18}} << -18.0 << 0.3 << true;
}

void TestLoudness::integratedLoudness()
{
    QFETCH(WavFormat, format);
    QFETCH(Parts, parts);
    QFETCH(double, lufs);
    QFETCH(double, tolerance);
    QFETCH(bool, shorterThanBlock);
    const QString take = writeTake(QStringLiteral("signal.wav"), format, Sines(format, parts));
    const LoudnessMeasure measure = MeasureLoudness(take);
    QVERIFY2(measure.readable(), qPrintable(measure.error));
    QVERIFY2(std::fabs(measure.integratedLufs - lufs) <= tolerance,
             qPrintable(QString::number(measure.integratedLufs)));
    QCOMPARE(measure.shorterThanBlock, shorterThanBlock);
    QVERIFY(measure.hasLoudness());
}

// Tech 3341 case 15: a 12 kHz sine at 48 kHz whose samples miss its crests
// by 3 dB; the true peak is the crest's.
void TestLoudness::truePeakBetweenSamples()
{
    // Four samples per period, starting at 45 degrees, all have a magnitude of 0.707. The highest
    // sample is therefore at -9.0 dBFS, and a measure that only looks at samples falls outside the
    // range accepted below.
    const QString take = writeTake(QStringLiteral("peak.wav"), Stereo48,
                                   Sines(Stereo48, {{5, -6}}, 12000, M_PI / 4));
    const LoudnessMeasure measure = MeasureLoudness(take);
    QVERIFY2(measure.truePeakDbtp >= -6.4 && measure.truePeakDbtp <= -5.8,
             qPrintable(QString::number(measure.truePeakDbtp)));
}

void TestLoudness::unreadableAndSilentTakes()
{
    const LoudnessMeasure silence = MeasureLoudness(
        writeTake(QStringLiteral("silence.wav"), Mono48, std::vector<float>(48000, 0.0f)));
    // A silent file is a valid take without loudness, which is a different answer from a file that
    // cannot be read. Both levels then stand at the floor of -144.
    QVERIFY(silence.readable());
    QVERIFY(!silence.hasLoudness());
    QCOMPARE(silence.integratedLufs, -144.0);
    QCOMPARE(silence.truePeakDbtp, -144.0);
    // Without loudness there is nothing to aim at: the plain difference from -144 to -20 would be
    // a gain of 124 dB.
    QCOMPARE(GainToTarget(silence, -20).gainDb, 0.0);

    // A WAV file with a header but no samples counts as readable too.
    const LoudnessMeasure empty =
        MeasureLoudness(writeTake(QStringLiteral("empty.wav"), Mono48, {}));
    QVERIFY(empty.readable());
    QVERIFY(!empty.hasLoudness());

    QFile text(m_dir.filePath(QStringLiteral("text.wav")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a sound file\n");
    // Closing writes out the buffered text, so that the measurement meets the wrong content and
    // not an empty file.
    text.close();
    QVERIFY(!MeasureLoudness(text.fileName()).readable());
    QVERIFY(!MeasureLoudness(m_dir.filePath(QStringLiteral("missing.wav"))).readable());
}

void TestLoudness::gainToTarget_data()
{
    QTest::addColumn<double>("lufs");
    QTest::addColumn<double>("truePeak");
    QTest::addColumn<double>("gain");
    QTest::addColumn<bool>("held");

    // The target is -20 in all rows, and the gain wanted is -20 minus the loudness: here 15 dB,
    // which takes the peak from -20 to -5 and so stays below the limit.
    QTest::newRow("quiet: lifted") << -35.0 << -20.0 << 15.0 << false;
    QTest::newRow("loud: lowered") << -10.0 << -0.5 << -10.0 << false;
    QTest::newRow("peak just fits") << -30.0 << -11.5 << 10.0 << false;
    // Wanted are 10 dB, but the peak would land at +7. The gain is cut to 1.99 dB, which leaves
    // the peak at -3 + 1.99 = -1.01, just under the limit.
    QTest::newRow("would clip: held") << -30.0 << -3.0 << 1.99 << true;
    // The loudness is already on target, yet the peak is not allowed to stay: 0.5 - 1.51 = -1.01.
    // Holding can thus turn a gain of zero into a negative one.
    QTest::newRow("over the limit already") << -20.0 << 0.5 << -1.51 << true;
}

void TestLoudness::gainToTarget()
{
    QFETCH(double, lufs);
    QFETCH(double, truePeak);
    QFETCH(double, gain);
    QFETCH(bool, held);
    LoudnessMeasure measure;
    measure.integratedLufs = lufs;
    measure.truePeakDbtp = truePeak;
    const LoudnessGain result = GainToTarget(measure, -20);
    QVERIFY2(std::fabs(result.gainDb - gain) < 1e-9, qPrintable(QString::number(result.gainDb)));
    QCOMPARE(result.heldAtPeakLimit, held);
    QVERIFY(truePeak + result.gainDb <= LoudnessPeakLimitDbtp);
}

// The take goes through the recorder's own pipeline with only the step on.
ProcessedTake TestLoudness::process(const QString &takeFile, int targetLufs)
{
    TakeJob job;
    job.word = QStringLiteral("слово");
    job.settings.levelLoudness = true;
    job.settings.loudnessTargetLufs = targetLufs;
    // Takes folder, program folder and SoX; one temporary folder serves as the first two.
    job.paths = {m_dir.path(), m_dir.path(), TestSox::Path()};
    QString error;
    // The format is fixed here and not read from takeFile, so callers pass 16-bit mono takes at
    // 44.1 kHz.
    job.workDir = RecordingWorkFolder::Create(m_dir.filePath(QStringLiteral(".work-XXXXXX")),
                                              job.word, WavFormat{16, 1, 44100}, &error);
    if (!job.workDir)
        qFatal("%s", qPrintable(error));
    const QString work = job.workDir->filePath(RecordingWorkFolder::TakeName);
    // QFile::copy() refuses to overwrite, so a take file already in the new work folder has to go
    // first. Working on a copy leaves takeFile as it was, and a test can process it again.
    QFile::remove(work);
    if (!QFile::copy(takeFile, work))
        qFatal("cannot copy the take");
    // The job is moved away here; the work folder is reached through the result's workDir from now
    // on.
    return ProcessTake(std::move(job), {[](const QString &) {}, {}});
}

void TestLoudness::stepBringsTakesToTheTarget_data()
{
    QTest::addColumn<double>("level");
    QTest::addColumn<int>("target");
    QTest::newRow("quiet take up to -20") << 0.02 << -20;
    QTest::newRow("loud take down to -20") << 0.9 << -20;
    QTest::newRow("loud take down to -30") << 0.9 << -30;
}

void TestLoudness::stepBringsTakesToTheTarget()
{
    QFETCH(double, level);
    QFETCH(int, target);
    const WavFormat format{16, 1, 44100};
    const QString take = writeTake(QStringLiteral("take.wav"), format,
                                   SignalFiles::ToneBetweenSilence(format, 0.2, 0.6, level));
    QByteArray first;
    // The second run starts from the same untouched take and must give the same file to the byte,
    // so nothing random, such as unseeded dither, may enter the result.
    for (int run = 0; run < 2; ++run) {
        ProcessedTake processed = process(take, target);
        QCOMPARE(processed.kind, ProcessedTake::Kind::Ready);
        QVERIFY2(processed.failedSteps.isEmpty(), qPrintable(processed.failedSteps.join('\n')));
        // A note would mean that the gain was held back; in these rows the target can be reached
        // in full.
        QVERIFY(processed.notes.isEmpty());
        const QString result = processed.workDir->filePath(RecordingWorkFolder::TakeName);
        const LoudnessMeasure after = MeasureLoudness(result);
        QVERIFY2(std::fabs(after.integratedLufs - target) <= 0.1,
                 qPrintable(QString::number(after.integratedLufs)));
        QVERIFY(after.truePeakDbtp <= LoudnessPeakLimitDbtp);
        // Same take, same bytes.
        QFile file(result);
        QVERIFY(file.open(QIODevice::ReadOnly));
        if (run == 0)
            first = file.readAll();
        else
            QVERIFY(file.readAll() == first);
    }
}

// A faint tone under one loud crack: lifting it to the target would clip.
void TestLoudness::takeThatWouldClipIsHeldAtThePeakLimit()
{
    const WavFormat format{16, 1, 44100};
    std::vector<float> samples = SignalFiles::ToneBetweenSilence(format, 0.2, 0.6, 0.01);
    // A single sample at index 22050. 20 * log10(0.7) = -3.1 dBFS, so only about 2 dB are left
    // below the limit, far less than the faint tone needs.
    samples[size_t(0.5 * format.rate)] = 0.7f;
    const QString take = writeTake(QStringLiteral("crack.wav"), format, samples);
    const LoudnessMeasure before = MeasureLoudness(take);
    ProcessedTake processed = process(take, -20);
    QCOMPARE(processed.kind, ProcessedTake::Kind::Ready);
    const LoudnessMeasure after =
        MeasureLoudness(processed.workDir->filePath(RecordingWorkFolder::TakeName));
    // The lower bound matters as much as the limit: the gain has to use up the room there is, not
    // just stay clear of clipping.
    QVERIFY2(after.truePeakDbtp <= LoudnessPeakLimitDbtp &&
                 after.truePeakDbtp > LoudnessPeakLimitDbtp - 0.1,
             qPrintable(QString::number(after.truePeakDbtp)));
    // Louder than before but short of the target, and the one note tells the user why.
    QVERIFY(after.integratedLufs < -20.5);
    QVERIFY(after.integratedLufs > before.integratedLufs);
    QCOMPARE(processed.notes.size(), 1);
    QVERIFY2(processed.notes.first().contains(QStringLiteral("-1 dBTP")),
             qPrintable(processed.notes.first()));
}

QTEST_GUILESS_MAIN(TestLoudness)
#include "tst_loudness.moc"
