#include "InputLevelMeter.h"
#include "QtSoundCapture.h"
#include "SignalFiles.h"
#include "SoundServer.h"
#include "SoundTestMain.h"
#include "TakeReader.h"

#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

using namespace lexivo;

// The input of the real player on the private PulseAudio server: the level
// meter, the clip light, and the take written while it is recorded.
class TestStreamedCapture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        LEXIVO_NEED_SOUND_SERVER();
        QVERIFY(m_dir.isValid());
        m_capture = std::make_unique<QtSoundCapture>(WavFormat{16, 1, 44100});
        QTRY_VERIFY_WITH_TIMEOUT(m_capture->inputRunning(), 10000);
    }

    // The meter follows the input before any recording, as the speaker sets the gain.
    void meterMovesWhileNotRecording()
    {
        InputLevelMeter meter(*m_capture->inputLevel());
        QTRY_VERIFY_WITH_TIMEOUT(meter.shown().peakDb < -60, 5000);
        QProcess feed;
        feed.start(QStringLiteral("paplay"), {Feed("tone.wav", 0.1, 1.5, 0.5)});
        // A -6 dBFS sine: peak -6, RMS -9 (once a whole reading falls within the tone).
        const auto toneShown = [&meter] {
            const LevelReading shown = meter.shown();
            return std::abs(shown.peakDb + 6) < 1 && std::abs(shown.rmsDb + 9) < 1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(toneShown(), 5000);
        QVERIFY(std::abs(meter.shown().holdDb + 6) < 1);
        QVERIFY(!meter.shown().clipLit);
        QVERIFY(!m_capture->isRecording());
        QVERIFY(feed.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(meter.shown().peakDb < -60, 5000);
    }

    // Full scale lights the clip light and marks the take recorded then; the
    // next take starts with the light off and is unmarked when it stays clean.
    void fullScaleLightsTheClipLight()
    {
        QVERIFY(Record(FullScaleSquare()));
        QVERIFY(m_capture->lastTakeClipped());
        QVERIFY(m_capture->inputLevel()->clipLit());

        QVERIFY(Record(Feed("clean.wav", 0.1, 0.5, 0.5)));
        QVERIFY(!m_capture->lastTakeClipped());
        QVERIFY(!m_capture->inputLevel()->clipLit());
    }

    // The take is on disk while it is recorded: the file grows, its header
    // always describes sound that is there, well under half a second behind.
    void takeIsWrittenAsItArrives()
    {
        const QString take = m_dir.filePath(QStringLiteral("growing.wav"));
        QCOMPARE(CreateWavFile(take, 16, 1, 44100), 0);
        QVERIFY(m_capture->startTake(take, WavFormat{16, 1, 44100}, 0, nullptr));
        QProcess feed;
        feed.start(QStringLiteral("paplay"), {Feed("long.wav", 0.0, 3.0, 0.5)});
        const qint64 bytesPerSecond = 44100 * 2;
        qint64 lastSize = 0;
        for (const double seconds : {0.5, 1.0, 1.5, 2.0}) {
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(take).size() > 44 + seconds * bytesPerSecond, 5000);
            const qint64 size = QFileInfo(take).size();
            QVERIFY(size > lastSize);
            lastSize = size;
            QFile file(take);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray header = file.read(44);
            const qint64 declared = qFromLittleEndian<quint32>(header.constData() + 40);
            QCOMPARE(qint64(qFromLittleEndian<quint32>(header.constData() + 4)), 36 + declared);
            QVERIFY2(declared <= size - 44 && declared >= size - 44 - bytesPerSecond / 2,
                     qPrintable(QStringLiteral("%1 declared, %2 there").arg(declared).arg(size)));
            QString error;
            const TakeAudio sofar = TakeReader::read(take, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(sofar.frames(), declared / 2);
        }
        QVERIFY(feed.waitForFinished(10000));
        QVERIFY(m_capture->finishTake(0, nullptr));
        QString error;
        const TakeAudio audio = TakeReader::read(take, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(audio.frames() * 2 + 44, QFileInfo(take).size());
        QVERIFY(audio.seconds() > 2.9);
        QVERIFY(SignalFiles::Peak(audio) > 0.45);
    }

private:
    bool Record(const QString &feedFile)
    {
        const QString take = m_dir.filePath(QStringLiteral("take.wav"));
        if (CreateWavFile(take, 16, 1, 44100) != 0)
            return false;
        if (!m_capture->startTake(take, WavFormat{16, 1, 44100}, 0, nullptr))
            return false;
        QProcess feed;
        QSignalSpy done(&feed, &QProcess::finished);
        feed.start(QStringLiteral("paplay"), {feedFile});
        const bool fed = done.wait(10000) && feed.exitCode() == 0;
        return m_capture->finishTake(0, nullptr) && fed;
    }

    QString Feed(const char *name, double silence, double tone, double level)
    {
        const QString path = m_dir.filePath(QString::fromUtf8(name));
        const WavFormat format{16, 1, 44100};
        SignalFiles::WriteWav(path, format,
                              SignalFiles::ToneBetweenSilence(format, silence, tone, level));
        return path;
    }

    QString FullScaleSquare()
    {
        const QString path = m_dir.filePath(QStringLiteral("square.wav"));
        const WavFormat format{16, 1, 44100};
        std::vector<float> samples(22050, 0.0f);
        for (size_t i = 4410; i < samples.size() - 4410; ++i)
            samples[i] = (i / 50) % 2 ? 1.0f : -1.0f;
        SignalFiles::WriteWav(path, format, samples);
        return path;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QtSoundCapture> m_capture;
};

LEXIVO_SOUND_TEST_MAIN(TestStreamedCapture)
#include "tst_streamedcapture.moc"
