/*
 * Feeds LevelMeter with signals whose peak and RMS levels can be worked out by hand and compares
 * its readings with them. Each data row names a sample type, a signal and the expected levels;
 * Block() turns the float samples into bytes of that type, addBlock() takes them in pieces and
 * read() reports the result. Time comes in as the argument of read(), so fall and hold are tested
 * with made-up milliseconds and no waiting.
 */
#include "LevelMeter.h"
#include "SignalFiles.h"

#include <QtTest>

#include <cmath>

using namespace lexivo;

namespace
{

using SampleType = LevelMeter::SampleType;

// Samples in -1..1 as the input delivers them for each sample type; 24-bit
// sound arrives as 32-bit integers.
QByteArray Block(const std::vector<float> &samples, SampleType type)
{
    switch (type) {
    case SampleType::UInt8:
        return SignalFiles::PcmBytes({8, 1, 48000}, samples);
    case SampleType::Int16:
        return SignalFiles::PcmBytes({16, 1, 48000}, samples);
    case SampleType::Int32:
        return SignalFiles::PcmBytes({32, 1, 48000}, samples);
    case SampleType::Float:
        break;
    }
    // Floats need no scaling, only four little-endian bytes each. The array can start
    // uninitialized because the loop overwrites all of it.
    QByteArray bytes(qsizetype(samples.size() * 4), Qt::Uninitialized);
    for (size_t i = 0; i < samples.size(); ++i)
        qToLittleEndian(samples[i], bytes.data() + i * 4);
    return bytes;
}

// At 48 kHz one period is 48 frames, so 4800 frames hold 100 whole periods and no partial one
// shifts the RMS.
std::vector<float> Sine(double level, int frames)
{
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = float(level * std::sin(2 * M_PI * 1000.0 * i / 48000.0));
    return samples;
}

// The sign changes after 24 frames: +level for frames 0 to 23, -level for 24 to 47. Every sample
// has the same magnitude, so peak and RMS are equal.
std::vector<float> Square(double level, int frames)
{
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = float((i / 24) % 2 ? -level : level);
    return samples;
}

} // namespace

Q_DECLARE_METATYPE(LevelMeter::SampleType)
Q_DECLARE_METATYPE(std::vector<float>)

class TestLevelMeter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void measuresBlocks_data()
    {
        QTest::addColumn<SampleType>("type");
        QTest::addColumn<std::vector<float>>("samples");
        QTest::addColumn<double>("peakDb");
        QTest::addColumn<double>("rmsDb");
        QTest::addColumn<bool>("clipped");
        const struct {
            const char *name;
            SampleType type;
        } types[] = {{"8-bit", SampleType::UInt8},
                     {"16-bit", SampleType::Int16},
                     {"24/32-bit", SampleType::Int32},
                     {"float", SampleType::Float}};
        for (const auto &type : types) {
            const QByteArray name(type.name);
            QTest::newRow(name + " silence") << type.type << std::vector<float>(4800, 0.0f)
                                             << LevelMeter::FloorDb << LevelMeter::FloorDb << false;
            // -6.02 dBFS peak; a sine's RMS lies 3.01 dB lower.
            QTest::newRow(name + " sine -6 dBFS")
                << type.type << Sine(0.5, 4800) << -6.02 << -9.03 << false;
            QTest::newRow(name + " full-scale square")
                << type.type << Square(1.0, 4800) << 0.0 << 0.0 << true;
            // 20 * log10(0.977) = -0.20 dB: near the top, but not clipping.
            QTest::newRow(name + " square 0.2 dB below full scale")
                << type.type << Square(0.977, 4800) << -0.2 << -0.2 << false;
            // One sample of four at full scale gives an RMS of sqrt(1/4) = 0.5, or -6.02 dB. The
            // negative end alone must count as clipping.
            QTest::newRow(name + " negative full scale only")
                << type.type << std::vector<float>{0, -1.0f, 0, 0} << 0.0 << -6.02 << true;
        }
    }
    void measuresBlocks()
    {
        QFETCH(SampleType, type);
        QFETCH(std::vector<float>, samples);
        QFETCH(double, peakDb);
        QFETCH(double, rmsDb);
        QFETCH(bool, clipped);
        LevelMeter meter;
        // Fed in blocks of 10 ms or less, as the input delivers them.
        const QByteArray bytes = Block(samples, type);
        // Bytes per sample times 480 frames: 960 bytes for 16-bit. mid() shortens the last piece,
        // so the row with four samples goes in as one block.
        const qsizetype step = qsizetype(bytes.size() / samples.size()) * 480;
        for (qsizetype at = 0; at < bytes.size(); at += step)
            meter.addBlock(bytes.mid(at, step), type);

        const LevelReading reading = meter.read(0);
        // One 8-bit step below full scale is already 20 * log10(127 / 128) = -0.07 dB, more than
        // 0.01 would allow.
        const double tolerance = type == SampleType::UInt8 ? 0.1 : 0.01;
        QVERIFY2(std::abs(reading.peakDb - peakDb) <= tolerance,
                 qPrintable(QString::number(reading.peakDb)));
        QVERIFY2(std::abs(reading.rmsDb - rmsDb) <= tolerance,
                 qPrintable(QString::number(reading.rmsDb)));
        QCOMPARE(reading.holdDb, reading.peakDb);
        QCOMPARE(reading.clipLit, clipped);
        QCOMPARE(meter.clippedSamples() > 0, clipped);
    }

    // After a loud moment the bar falls back gradually, the held peak stays
    // 1.5 s, and the clip light stays until it is put out.
    void holdsFallsAndKeepsTheClipLight()
    {
        LevelMeter meter;
        meter.addBlock(Block(Square(1.0, 480), SampleType::Int16), SampleType::Int16);
        // QCOMPARE's tolerance for doubles is relative and vanishes at 0.0, so the reading must be
        // exactly 0. The fall checked below is counted from this read.
        QCOMPARE(meter.read(0).peakDb, 0.0);
        const QByteArray quiet = Block(Sine(0.01, 480), SampleType::Int16); // -40 dBFS
        meter.addBlock(quiet, SampleType::Int16);
        LevelReading reading = meter.read(100);
        QVERIFY2(std::abs(reading.peakDb + LevelMeter::FallDbPerSecond * 0.1) < 0.01,
                 qPrintable(QString::number(reading.peakDb)));
        QCOMPARE(reading.holdDb, 0.0);
        QVERIFY(reading.clipLit);
        // The bar has to get from 0 to -40 dB before the hold ends, so FallDbPerSecond * HoldMs /
        // 1000 must stay at about 40 or more.
        for (qint64 ms = 200; ms <= LevelMeter::HoldMs; ms += 100) {
            meter.addBlock(quiet, SampleType::Int16);
            reading = meter.read(ms);
        }
        QCOMPARE(reading.holdDb, 0.0);
        QVERIFY(std::abs(reading.peakDb + 40) < 0.1);
        meter.addBlock(quiet, SampleType::Int16);
        // One step past the hold time the held peak drops straight to the current level instead of
        // falling gradually.
        reading = meter.read(LevelMeter::HoldMs + 100);
        QVERIFY(std::abs(reading.holdDb + 40) < 0.1);
        QVERIFY(reading.clipLit);

        meter.resetClip();
        QVERIFY(!meter.read(LevelMeter::HoldMs + 200).clipLit);
        // Putting out the light leaves the count alone: all 480 samples of the square, of either
        // sign, and none of the quiet blocks.
        QCOMPARE(meter.clippedSamples(), qint64(480));
    }
};

QTEST_APPLESS_MAIN(TestLevelMeter)
#include "tst_levelmeter.moc"
