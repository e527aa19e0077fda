/*
 * Checks that a WAV file turned into float samples, and then into the low and high of each drawn
 * column, keeps the recorded signal. Files are built from literal bytes, by SignalFiles or by SoX,
 * then read in two ways: read() loads the whole take for WaveformEnvelope::reduce(), while
 * readOutline() goes straight from the file to an envelope. The two ways are compared exactly, on
 * damaged files too, and must report the same errors. Data tables supply the formats, and the
 * files live in temporary folders that vanish with their test function.
 */
#include "SignalFiles.h"
#include "TakeReader.h"
#include "WaveformEnvelope.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>

using namespace lexivo;

namespace
{

// Packs the samples low byte first, as WAV stores them, whatever the byte order of the machine
// running the test.
QByteArray Pcm16(std::initializer_list<qint16> values)
{
    QByteArray bytes;
    for (const qint16 value : values) {
        char le[2];
        qToLittleEndian(value, le);
        bytes.append(le, 2);
    }
    return bytes;
}

// Returns the path even when the file could not be opened; the caller's read of that path then
// shows the failure.
QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Puts a header in front of the data whose length field matches it exactly. Tests that need a
// damaged or extended file start from this and alter the bytes.
QByteArray Canonical(const WavFormat &format, const QByteArray &data)
{
    return CanonicalWavHeader(format, quint32(data.size())) + data;
}

// The four-iterator form of std::equal also compares the lengths, so an envelope with a column too
// few or too many is unequal instead of being read past its end.
bool SameRanges(const std::vector<ColumnRange> &a, const std::vector<ColumnRange> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ColumnRange &x, const ColumnRange &y) {
                          return x.low == y.low && x.high == y.high;
                      });
}

// Floating-point values are compared without a tolerance on purpose: both envelopes must come from
// the same arithmetic on the same frames, so any difference counts.
bool SameEnvelope(const WaveformEnvelope &a, const WaveformEnvelope &b)
{
    return a.columnSeconds == b.columnSeconds && SameRanges(a.upper, b.upper) &&
           SameRanges(a.lower, b.lower);
}

} // namespace

// Lets a vector of floats be the type of a test data column.
Q_DECLARE_METATYPE(std::vector<float>)

class TestTakeReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void frameValues_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<std::vector<float>>("upper");
        QTest::addColumn<std::vector<float>>("lower");
        // 8-bit WAV samples are unsigned with 0x80 as zero, so 0xff gives (255 - 128) / 128 =
        // 127/128 and 0x00 gives -1. A mono take has no lower line.
        QTest::newRow("8 mono") << 8 << 1 << QByteArray("\x80\xff\x00", 3)
                                << std::vector<float>{0.f, 127.f / 128, -1.f}
                                << std::vector<float>{};
        // 16-bit samples are signed and divided by 32768, so -32768 reaches -1 exactly while 32767
        // stays just below 1.
        QTest::newRow("16 mono") << 16 << 1 << Pcm16({0, -32768, 32767, 16384})
                                 << std::vector<float>{0.f, -1.f, 32767.f / 32768, 0.5f}
                                 << std::vector<float>{};
        // Samples are interleaved, and the upper line takes the greater channel of each frame, the
        // lower line the smaller. The second frame is (-1, 0.5), which gives 0.5 above and -1
        // below although the first channel is the lower one.
        QTest::newRow("8 stereo") << 8 << 2 << QByteArray("\x80\xff\x00\xc0", 4)
                                  << std::vector<float>{127.f / 128, 0.5f}
                                  << std::vector<float>{0.f, -1.f};
        QTest::newRow("16 stereo") << 16 << 2 << Pcm16({100, -200, -32768, 32767})
                                   << std::vector<float>{100.f / 32768, 32767.f / 32768}
                                   << std::vector<float>{-200.f / 32768, -1.f};
        // Equal channels still produce both lines, with the same values, rather than collapsing
        // into a mono picture.
        QTest::newRow("16 stereo equal channels")
            << 16 << 2 << Pcm16({8192, 8192, -4096, -4096}) << std::vector<float>{0.25f, -0.125f}
            << std::vector<float>{0.25f, -0.125f};
        // Three channels: the first two make the lines.
        QTest::newRow("16 three channels")
            << 16 << 3 << Pcm16({8192, -8192, 32767, 0, 0, 0}) << std::vector<float>{0.25f, 0.f}
            << std::vector<float>{-0.25f, 0.f};
    }
    void frameValues()
    {
        QFETCH(int, bits);
        QFETCH(int, channels);
        QFETCH(QByteArray, data);
        QFETCH(std::vector<float>, upper);
        QFETCH(std::vector<float>, lower);
        QTemporaryDir dir;
        const QString path =
            WriteFile(dir, QStringLiteral("take.wav"), Canonical({bits, channels, 44100}, data));

        QString error;
        const TakeAudio take = TakeReader::read(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(take.channels, channels);
        QCOMPARE(take.bits, bits);
        QCOMPARE(take.rate, 44100);

        // One column per frame shows the frame values themselves.
        const WaveformEnvelope envelope = WaveformEnvelope::reduce(take, 1000);
        // The rows hold at most four frames for 1000 columns. No column is invented to fill the
        // width: the envelope shrinks to the number of frames, and low equals high in each.
        QCOMPARE(envelope.upper.size(), upper.size());
        QCOMPARE(envelope.lower.size(), lower.size());
        for (size_t i = 0; i < upper.size(); ++i) {
            QCOMPARE(envelope.upper[i].high, upper[i]);
            QCOMPARE(envelope.upper[i].low, upper[i]);
            // Column i starts at frame i here, so its time is that frame's own time.
            QCOMPARE(envelope.columnSeconds[i], double(i) / 44100);
        }
        for (size_t i = 0; i < lower.size(); ++i)
            QCOMPARE(envelope.lower[i].low, lower[i]);
    }

    void wideSamplesAreTheTrueSignal_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channels");
        QTest::newRow("24 mono") << 24 << 1;
        QTest::newRow("24 stereo") << 24 << 2;
        QTest::newRow("32 mono") << 32 << 1;
        QTest::newRow("32 stereo") << 32 << 2;
    }
    void wideSamplesAreTheTrueSignal()
    {
        QFETCH(int, bits);
        QFETCH(int, channels);
        const WavFormat format{bits, channels, 96000};
        // The tolerance used below is 1e-6. A 24-bit step is about 1.2e-7 and passes, while a
        // reader that kept only the upper 16 bits would be wrong by up to 3e-5 and fail.
        const std::vector<float> samples =
            SignalFiles::ToneBetweenSilence(format, 0.01, 0.02, 0.75);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("take.wav"));
        QVERIFY(SignalFiles::WriteWav(path, format, samples));

        QString error;
        const TakeAudio take = TakeReader::read(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(take.bits, bits);
        QCOMPARE(take.samples.size(), samples.size());
        for (size_t i = 0; i < samples.size(); ++i)
            QVERIFY(std::abs(take.samples[i] - samples[i]) < 1e-6f);
    }

    void soxWrittenHeaders_data()
    {
        // These options are spliced into the SoX command, so SoX chooses the header layout that
        // the reader must cope with, instead of the one made by CanonicalWavHeader.
        QTest::addColumn<QStringList>("format");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channels");
        QTest::newRow("24-bit stereo, extensible") << QStringList{"-b", "24", "-c", "2"} << 24 << 2;
        QTest::newRow("32-bit mono") << QStringList{"-b", "32", "-c", "1"} << 32 << 1;
        QTest::newRow("8-bit mono") << QStringList{"-b", "8", "-c", "1"} << 8 << 1;
        QTest::newRow("16-bit stereo") << QStringList{"-b", "16", "-c", "2"} << 16 << 2;
    }
    void soxWrittenHeaders()
    {
        QFETCH(QStringList, format);
        QFETCH(int, bits);
        QFETCH(int, channels);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sox.wav"));
        // With -n SoX needs no input file, and synth makes 0.1 s of sound: at 48000 Hz that is the
        // 4800 frames expected below. The format options must stand before the output path,
        // because SoX applies them to the file that follows.
        const QStringList arguments =
            QStringList{"-n", "-r", "48000"} + format +
            QStringList{path, "synth", "0.1", "sine", "440", "vol", "0.5"};
        // This finds SoX through the PATH. A program that cannot be started gives a negative
        // result, so that fails here as well as a non-zero exit code.
        QCOMPARE(QProcess::execute(QStringLiteral("sox"), arguments), 0);

        QString error;
        const TakeAudio take = TakeReader::read(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(take.bits, bits);
        QCOMPARE(take.channels, channels);
        QCOMPARE(take.frames(), qint64(4800));
        // The frame count was checked above, so the range is not empty and both iterators can be
        // dereferenced. The bounds around 0.5 leave room for the coarse steps of 8-bit sound.
        const auto [low, high] = std::minmax_element(take.samples.begin(), take.samples.end());
        QVERIFY2(*high > 0.45f && *high < 0.55f, qPrintable(QString::number(*high)));
        QVERIFY(*low < -0.45f && *low > -0.55f);
    }

    void extraChunkBeforeData()
    {
        const WavFormat format{16, 1, 32000};
        const QByteArray data = Pcm16({16384, -16384});
        QByteArray bytes = Canonical(format, data);
        // A chunk is a four-byte name, a four-byte length and its body: here 4 + 4 + 4 = 12 bytes.
        // The size is passed explicitly because the literal contains zero bytes that would
        // otherwise end it.
        QByteArray list("LIST\x04\x00\x00\x00INFO", 12);
        // Offset 36 is where the data chunk begins in a canonical header: 12 bytes of RIFF and
        // WAVE, then 24 of the fmt chunk. A reader that took the samples from a fixed offset would
        // return part of this chunk as sound.
        bytes.insert(36, list);
        // The RIFF length counts everything after its own first 8 bytes. The file is now 44 + 12 +
        // 4 = 60 bytes long, so the field becomes 52.
        qToLittleEndian(quint32(bytes.size() - 8), bytes.data() + 4);
        QTemporaryDir dir;
        const QString path = WriteFile(dir, QStringLiteral("take.wav"), bytes);

        QString error;
        const TakeAudio take = TakeReader::read(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(take.samples, (std::vector<float>{0.5f, -0.5f}));
    }

    void errors_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("create");
        QTest::addColumn<QString>("message");
        QTest::newRow("no file") << "missing.wav" << QByteArray() << false << "Файл не найден!";
        // An empty path is reported with the same message as a missing file.
        QTest::newRow("no name") << "" << QByteArray() << false << "Файл не найден!";
        QTest::newRow("empty file")
            << "empty.wav" << QByteArray() << true << "Не могу прочесть файл %1";
        QTest::newRow("text file") << "text.wav" << QByteArray("hello, not a sound\n") << true
                                   << "Не могу прочесть файл %1";
        // Thirty bytes end in the middle of the fmt chunk's body, which runs from 20 to 36, so the
        // format is only partly there.
        QTest::newRow("header cut short")
            << "short.wav" << CanonicalWavHeader({16, 1, 44100}, 100).left(30) << true
            << "Не могу прочесть файл %1";
    }
    void errors()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, create);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // The empty name has to stay an empty path; joined to the folder it would name the folder
        // itself.
        const QString path = name.isEmpty() ? QString() : dir.filePath(name);
        if (create)
            WriteFile(dir, name, bytes);

        QString error;
        const TakeAudio take = TakeReader::read(path, &error);
        QVERIFY(!error.isEmpty());
        QVERIFY(take.samples.empty());
        // The message for an unreadable file contains %1 and gets the path. The one for a missing
        // file has no placeholder, so arg() leaves its text unchanged.
        QCOMPARE(error, message.arg(path));
    }

    // Damaged files must be read or refused, never crash or give values
    // outside the axis.
    void truncatedAndCorruptedHeaders()
    {
        const WavFormat format{16, 2, 44100};
        const QByteArray good =
            Canonical(format, SignalFiles::PcmBytes(format, SignalFiles::ToneBetweenSilence(
                                                                format, 0.001, 0.002, 0.9)));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fuzz.wav"));
        // A fixed seed gives the same damaged files on each run, so a failing round can be
        // repeated.
        QRandomGenerator random(20261216);
        int readable = 0;
        for (int round = 0; round < 1500; ++round) {
            QByteArray bytes = good;
            // The first rounds cut the file at every length from 0 to one byte short of whole,
            // about 750 of them. The remaining rounds alter bytes instead.
            if (round < good.size()) {
                bytes.truncate(round);
            } else {
                // One to four bytes are overwritten within the first 48, which are the 44-byte
                // header and the first two samples. Damage further on would change only the sound,
                // not how the file is understood.
                const int flips = 1 + int(random.bounded(4));
                for (int i = 0; i < flips; ++i)
                    bytes[int(random.bounded(48))] = char(random.bounded(256));
                // About half of the altered files are also cut short, so that a wrong length field
                // and missing data occur together.
                if (random.bounded(2))
                    bytes.truncate(int(random.bounded(bytes.size())));
            }
            WriteFile(dir, QStringLiteral("fuzz.wav"), bytes);

            QString error;
            const TakeAudio take = TakeReader::read(path, &error);
            // Refusing a damaged file is a valid result, so the round ends here. The checks below
            // apply to files that were accepted.
            if (!error.isEmpty()) {
                QVERIFY(!error.isEmpty());
                continue;
            }
            ++readable;
            QVERIFY(take.channels > 0 && take.rate > 0);
            // Samples must come in whole frames, even if the cut fell inside one.
            QCOMPARE(qint64(take.samples.size()), take.frames() * take.channels);
            const WaveformEnvelope envelope = WaveformEnvelope::reduce(take, 300);
            for (const ColumnRange &range : envelope.upper)
                QVERIFY(range.low >= -1 && range.high <= 1 && range.low <= range.high);
            // The outline has to accept whatever read() accepted and find the same frames in it,
            // so the two cannot disagree over how a damaged header is understood.
            const TakeOutline outline = TakeReader::readOutline(path, 300, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(outline.frames, take.frames());
            QVERIFY(SameEnvelope(outline.envelope, envelope));
        }
        // Without this, a reader that refused everything would pass, as the checks inside the loop
        // would never run.
        QVERIFY(readable > 0);
    }

    // The block-wise reading draws exactly what reducing the whole take did,
    // whatever the format and however the columns fall across the blocks.
    void envelopeReadInBlocksEqualsWholeTake_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("columns");
        QTest::newRow("8 mono") << 8 << 1 << 32000 << 1.0 << 700;
        QTest::newRow("16 mono, many blocks") << 16 << 1 << 44100 << 3.0 << 1000;
        // About 1,920,000 frames over 1999 columns is some 960.5 frames each, so column widths are
        // uneven and their edges do not line up with round block sizes.
        QTest::newRow("16 stereo, long") << 16 << 2 << 96000 << 20.0 << 1999;
        QTest::newRow("24 stereo") << 24 << 2 << 48000 << 2.0 << 1024;
        QTest::newRow("32 mono") << 32 << 1 << 96000 << 1.5 << 333;
        // 0.005 s at 44100 Hz is about 220 frames, fewer than the 800 columns asked for.
        QTest::newRow("fewer frames than columns") << 16 << 2 << 44100 << 0.005 << 800;
        QTest::newRow("one frame") << 16 << 1 << 44100 << 1.0 / 44100 << 800;
    }
    void envelopeReadInBlocksEqualsWholeTake()
    {
        QFETCH(int, bits);
        QFETCH(int, channels);
        QFETCH(int, rate);
        QFETCH(double, seconds);
        QFETCH(int, columns);
        const WavFormat format{bits, channels, rate};
        std::vector<float> samples =
            SignalFiles::ToneBetweenSilence(format, seconds / 4, seconds / 2, 0.7);
        // Spikes of different sizes on either channel, so every column differs.
        QRandomGenerator random(quint32(bits * channels + columns));
        // The added value lies between -0.15 and 0.15, so the tone of 0.7 stays below 0.85 and is
        // not clipped when written. The seed comes from the row's values, which keeps each row
        // repeatable.
        for (float &sample : samples)
            sample += float(random.bounded(0.3) - 0.15);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("take.wav"));
        QVERIFY(SignalFiles::WriteWav(path, format, samples));

        QString error;
        // The reference is made from the file and not from the samples above, so rounding to the
        // file's bit depth affects both sides alike.
        const TakeAudio whole = TakeReader::read(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const TakeOutline outline = TakeReader::readOutline(path, columns, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        QCOMPARE(outline.rate, whole.rate);
        QCOMPARE(outline.bits, whole.bits);
        QCOMPARE(outline.channels, whole.channels);
        QCOMPARE(outline.frames, whole.frames());
        QVERIFY(SameEnvelope(outline.envelope, WaveformEnvelope::reduce(whole, columns)));
    }

    void outlineErrorsAreTheReadErrors()
    {
        QTemporaryDir dir;
        // The file stops right after the name of the fmt chunk, before its length, so it looks
        // like a WAV file but has no format.
        const QString broken =
            WriteFile(dir, QStringLiteral("broken.wav"), QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16));
        for (const QString &path : {dir.filePath(QStringLiteral("missing.wav")), broken}) {
            QString readError;
            TakeReader::read(path, &readError);
            QString outlineError;
            const TakeOutline outline = TakeReader::readOutline(path, 800, &outlineError);
            QCOMPARE(outlineError, readError);
            QVERIFY(!outlineError.isEmpty());
            // A failed outline reports no frames, so a caller cannot mistake it for a take.
            QCOMPARE(outline.frames, qint64(0));
        }
    }

    void everyFrameReachesItsColumn()
    {
        TakeAudio take;
        take.rate = 96000;
        take.channels = 2;
        // One minute of interleaved stereo is 5,760,000 frames, or 5760 for each of the 1000
        // columns. The take is built in memory, as reduce() needs no file.
        take.samples.assign(96000 * 60 * 2, 0.f);
        const qint64 spikeFrame = 1234567;
        // A single frame carries the spike, the first channel up and the second down. A reduction
        // that skipped frames within a column to save time would lose it.
        take.samples[size_t(spikeFrame * 2)] = 0.9f;
        take.samples[size_t(spikeFrame * 2 + 1)] = -0.7f;

        const WaveformEnvelope envelope = WaveformEnvelope::reduce(take, 1000);

        QCOMPARE(envelope.upper.size(), size_t(1000));
        QCOMPARE(envelope.lower.size(), size_t(1000));
        // 1234567 * 1000 / 5760000 is 214.3, so the spike belongs to column 214. Multiplying
        // before dividing keeps the integer result exact.
        const size_t column = size_t(spikeFrame * 1000 / take.frames());
        QCOMPARE(envelope.upper[column].high, 0.9f);
        QCOMPARE(envelope.lower[column].low, -0.7f);
        // The spike may not spill into a neighbouring column through an edge that is off by one.
        for (size_t i = 0; i < envelope.upper.size(); ++i) {
            if (i != column)
                QCOMPARE(envelope.upper[i].high, 0.f);
        }
        // The last column starts at frame 999 * 5760 = 5,754,240, which is 59.94 s; times mark the
        // start of a column, not its end.
        QCOMPARE(envelope.columnSeconds.back(), double(999 * take.frames() / 1000) / 96000);
    }

    void title_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("title");
        QTest::newRow("mono") << 44100 << 16 << 1 << "44100 Гц, 16-разрядный, моно";
        QTest::newRow("stereo") << 96000 << 24 << 2 << "96000 Гц, 24-разрядный, стерео";
        // Only the two-channel row expects the stereo word; three channels share the wording of
        // one.
        QTest::newRow("three channels") << 48000 << 32 << 3 << "48000 Гц, 32-разрядный, моно";
    }
    void title()
    {
        QFETCH(int, rate);
        QFETCH(int, bits);
        QFETCH(int, channels);
        QFETCH(QString, title);
        QCOMPARE(TakeTitle(rate, bits, channels), title);
    }
};

QTEST_GUILESS_MAIN(TestTakeReader)
#include "tst_takereader.moc"
