/*
 * Exercises QtSoundCapture and QtSoundPlayback on a sound server whose microphone hears its own
 * sink, so sound played by one object can be recorded by another. PlayIntoMicrophone feeds
 * generated files through paplay while the event loop keeps running, and finished takes are read
 * back with TakeReader to check format, length and peak. Expected lengths come from the wall
 * clock, with some slack for the input buffer. The tests share one temporary folder, and those
 * that record each build a capture of their own.
 */
#include "ClickFeeder.h"
#include "QtSoundCapture.h"
#include "QtSoundPlayback.h"
#include "SignalFiles.h"
#include "SoundServer.h"
#include "SoundTestMain.h"
#include "TakeReader.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace lexivo;

namespace
{

// The player asks for a 10 ms input buffer; the server may grant a few times
// that.
constexpr double InputBufferSeconds = 0.05;

// Samples of all channels are interleaved, so frame 10 of a stereo take starts at index 20. With
// nothing to look at the result is 0, which fails the callers' lower limits.
double Peak(const TakeAudio &take, qint64 fromFrame = 0)
{
    double peak = 0;
    for (size_t i = size_t(fromFrame * take.channels); i < take.samples.size(); ++i)
        peak = std::max(peak, double(std::abs(take.samples[i])));
    return peak;
}

// Frame of the first sample louder than the threshold, or -1.
qint64 FirstLoud(const TakeAudio &take, float threshold)
{
    // The index counts samples of all channels; dividing by the channel count gives the frame, so
    // index 7 in stereo lies in frame 3.
    for (size_t i = 0; i < take.samples.size(); ++i) {
        if (std::abs(take.samples[i]) > threshold)
            return qint64(i) / take.channels;
    }
    return -1;
}

} // namespace

// The player against the private PulseAudio server, whose microphone hears
// whatever is played into its sink.
class TestQtSoundDevices : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        LEXIVO_NEED_SOUND_SERVER();
        QVERIFY(m_dir.isValid());
    }

    // The feed is 16-bit mono at 44100 in every row, so the other formats also cover conversion on
    // the way to the take.
    void recordsWhatTheMicrophoneHears_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::newRow("16 mono 44100") << 16 << 1 << 44100;
        QTest::newRow("24 stereo 96000") << 24 << 2 << 96000;
        QTest::newRow("32 mono 48000") << 32 << 1 << 48000;
        QTest::newRow("16 stereo 32000") << 16 << 2 << 32000;
    }
    void recordsWhatTheMicrophoneHears()
    {
        QFETCH(int, bits);
        QFETCH(int, channels);
        QFETCH(int, rate);
        const QString take = m_dir.filePath(QStringLiteral("take.wav"));
        // The file is made beforehand in the same format that startTake gets; 0 means success.
        QCOMPARE(CreateWavFile(take, bits, channels, rate), 0);
        QtSoundCapture capture;
        QString failure;

        // Started before startTake and read after finishTake, so it spans both commands and gives
        // an upper limit for the length of the take.
        QElapsedTimer recording;
        recording.start();
        QVERIFY2(capture.startTake(take, WavFormat{bits, channels, rate}, 0, &failure),
                 qPrintable(failure));
        QVERIFY(capture.isRecording());
        // The silence goes on both sides of the tone: 0.4 + 0.5 + 0.4 makes 1.3 s of sound, well
        // over the 0.4 s demanded below.
        PlayIntoMicrophone(0.4, 0.5);
        QVERIFY2(capture.finishTake(0, &failure), qPrintable(failure));
        const double recordingSeconds = recording.nsecsElapsed() / 1e9;

        QString error;
        const TakeAudio audio = TakeReader::read(take, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(audio.bits, bits);
        QCOMPARE(audio.channels, channels);
        QCOMPARE(audio.rate, rate);
        // Only what arrived while recording: at most the time between the two
        // commands, and the sound that waited in the input's buffer when
        // recording started.
        QVERIFY2(audio.seconds() > 0.4 && audio.seconds() <= recordingSeconds + InputBufferSeconds,
                 qPrintable(QStringLiteral("%1 s recorded in %2 s")
                                .arg(audio.seconds())
                                .arg(recordingSeconds)));
        const double peak = Peak(audio);
        // The tone is generated at level 0.5; the limits leave 0.15 either way for conversion and
        // resampling.
        QVERIFY2(peak > 0.35 && peak < 0.65, qPrintable(QString::number(peak)));
        if (bits > 16) {
            // The low bytes carry signal: not 16-bit sound widened.
            int lowBits = 0;
            // Scaled by 32768, a sample that came from 16 bits is a whole number: 0.25 becomes
            // 8192 with no remainder. A value such as 8192.5 leaves 0.5 and shows a finer step.
            for (const float sample : audio.samples)
                lowBits += std::fmod(std::abs(sample) * 32768.0f, 1.0f) > 0 ? 1 : 0;
            QVERIFY(lowBits > 0);
        }
    }

    // The input runs before recording starts: a click at that very moment is
    // at the start of the take, not lost while a stream opens.
    void clickAtTheStartIsKept()
    {
        const QString take = m_dir.filePath(QStringLiteral("click.wav"));
        QCOMPARE(CreateWavFile(take, 16, 1, 48000), 0);
        QtSoundCapture capture(WavFormat{16, 1, 48000});
        QAudioFormat format;
        format.setSampleRate(48000);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Float);
        ClickFeeder clicks(format);
        PlayIntoMicrophone(0.3, 0.0); // both streams are up and running

        // Armed directly before the start, so the click falls at the very beginning. The feed
        // after it is silent, and the 0 given to startTake asks for no sound from before the
        // command.
        clicks.arm();
        QVERIFY(capture.startTake(take, WavFormat{16, 1, 48000}, 0, nullptr));
        PlayIntoMicrophone(0.2, 0.0);
        QVERIFY(capture.finishTake(0, nullptr));

        QString error;
        const TakeAudio audio = TakeReader::read(take, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const qint64 click = FirstLoud(audio, 0.4f);
        QVERIFY2(click >= 0, "the click is missing");
        // Frame 960 at 48000 Hz is 20 ms, for example. The limit below adds the feeder's own
        // delay, which the capture cannot influence.
        const double delayMs = click * 1000.0 / audio.rate;
        qInfo("click found %.1f ms into the take", delayMs);
        QVERIFY2(delayMs <= 20 + clicks.delayMs(), qPrintable(QString::number(delayMs)));
    }

    void playsAndIsHeardOnTheSink()
    {
        const QString tone = m_dir.filePath(QStringLiteral("tone.wav"));
        const WavFormat format{16, 2, 44100};
        QVERIFY(SignalFiles::WriteWav(tone, format,
                                      SignalFiles::ToneBetweenSilence(format, 0.05, 0.4, 0.5)));
        const QString heard = m_dir.filePath(QStringLiteral("heard.wav"));
        QCOMPARE(CreateWavFile(heard, 16, 1, 44100), 0);
        // Records the sink through the microphone, so the take shows that sound really came out
        // and not only that the player reported playing.
        QtSoundCapture listener(WavFormat{16, 1, 44100});
        QVERIFY(listener.startTake(heard, WavFormat{16, 1, 44100}, 0, nullptr));

        QtSoundPlayback player;
        QSignalSpy finished(&player, &QtSoundPlayback::finished);
        QVERIFY(player.play(tone, nullptr));
        // 0.05 s of silence, 0.4 s of tone and 0.05 s of silence.
        QCOMPARE(player.lengthMs(), qint64(500));
        QVERIFY(player.isPlaying());
        QVERIFY(finished.wait(5000));
        // Plays 0.4 s of silence, which gives the end of the tone time to reach the listener
        // before its take is closed.
        PlayIntoMicrophone(0.2, 0.0);
        QVERIFY(!player.isPlaying());
        QVERIFY(listener.finishTake(0, nullptr));

        QString error;
        const TakeAudio audio = TakeReader::read(heard, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(Peak(audio) > 0.35, qPrintable(QString::number(Peak(audio))));
    }

    void stopEndsPlayback()
    {
        const QString tone = m_dir.filePath(QStringLiteral("long.wav"));
        const WavFormat format{16, 1, 44100};
        QVERIFY(SignalFiles::WriteWav(tone, format,
                                      SignalFiles::ToneBetweenSilence(format, 0.0, 3.0, 0.5)));
        // The tone lasts 3 s, so it cannot have ended by itself when stop() is called. The state
        // is checked right after the call, without going back to the event loop.
        QtSoundPlayback player;
        QVERIFY(player.play(tone, nullptr));
        QVERIFY(player.isPlaying());
        player.stop();
        QVERIFY(!player.isPlaying());
    }

    void badFilesAreReported()
    {
        const QString missing = m_dir.filePath(QStringLiteral("missing.wav"));
        QtSoundPlayback player;
        QString failure;
        QVERIFY(!player.play(missing, &failure));
        QCOMPARE(failure, QStringLiteral("Не могу прочесть файл ") + missing);
        QVERIFY(!player.isPlaying());
        QtSoundCapture capture(WavFormat{16, 1, 44100});
        // With the input running, a refused start can only be due to the path, whose folders do
        // not exist.
        QTRY_VERIFY_WITH_TIMEOUT(capture.inputRunning(), 10000);
        const QString unwritable = m_dir.filePath(QStringLiteral("no/such/take.wav"));
        QVERIFY(!capture.startTake(unwritable, WavFormat{16, 1, 44100}, 0, &failure));
        QVERIFY2(
            failure.startsWith(QStringLiteral("Не могу сохранить запись в файл ") + unwritable),
            qPrintable(failure));
        QVERIFY(!capture.isRecording());
        // The failed start left no take open, so there is nothing to finish and the call must fail
        // as well.
        QVERIFY(!capture.finishTake(0, &failure));
    }

    // A take started after the voice began keeps what the input heard just
    // before, and one ended after a pause gives that pause back; meanwhile
    // every block reaches a listener, recording or not.
    void preRollTailAndListener()
    {
        const WavFormat format{16, 1, 44100};
        QtSoundCapture capture(format);
        QTRY_VERIFY_WITH_TIMEOUT(capture.inputRunning(), 10000);
        qint64 heardFrames = 0;
        float loudest = 0;
        // Called for each input block. QCOMPARE returns only from the lambda, though the failure
        // still counts for the test. The input is mono, so the number of samples is also the
        // number of frames.
        capture.setBlockListener([&](const InputBlock &block) {
            QCOMPARE(block.rate, 44100);
            heardFrames += qint64(block.samples.size());
            for (const float sample : block.samples)
                loudest = std::max(loudest, std::abs(sample));
        });
        PlayIntoMicrophone(0.1, 0.3);
        // 13230 frames are the 0.3 s of tone alone. No take has been started yet, so these blocks
        // came without any recording.
        QVERIFY(heardFrames > 44100 * 3 / 10);
        QVERIFY2(loudest > 0.35, qPrintable(QString::number(loudest)));

        const QString take = m_dir.filePath(QStringLiteral("preroll.wav"));
        QElapsedTimer recording;
        recording.start();
        // Asks for 500 ms from before the command. The tone ended about 0.1 s of silence earlier,
        // so it is still within reach; the feed played during the take is silent, and the peak
        // checked at the end can only come from the pre-roll.
        QVERIFY(capture.startTake(take, format, 500, nullptr));
        PlayIntoMicrophone(0.5, 0.0);
        QVERIFY(capture.finishTake(300, nullptr));
        const double recordingSeconds = recording.nsecsElapsed() / 1e9;
        QString error;
        const TakeAudio audio = TakeReader::read(take, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The whole ring of 500 ms, the time recorded less 300 ms; the tone that
        // ended just before the take is at its start.
        const double expected = 0.5 + recordingSeconds - 0.3;
        // If 1.6 s passed between the commands, 0.5 + 1.6 - 0.3 = 1.8 s is expected, and the take
        // must be within 0.08 s of it.
        QVERIFY2(
            std::abs(audio.seconds() - expected) < InputBufferSeconds + 0.03,
            qPrintable(QStringLiteral("%1 s, %2 s expected").arg(audio.seconds()).arg(expected)));
        QVERIFY2(Peak(audio) > 0.35, qPrintable(QString::number(Peak(audio))));
    }

private:
    // Plays a tone into the sink with paplay and waits for it to end.
    void PlayIntoMicrophone(double silenceSeconds, double toneSeconds)
    {
        // Every call writes the same file anew, which works because the previous paplay has ended
        // by then. A tone of 0 s gives plain silence, used to let time pass with the streams
        // running.
        const QString file = m_dir.filePath(QStringLiteral("feed.wav"));
        const WavFormat format{16, 1, 44100};
        QVERIFY(SignalFiles::WriteWav(
            file, format,
            SignalFiles::ToneBetweenSilence(format, silenceSeconds, toneSeconds, 0.5)));
        QProcess paplay;
        // Waiting on the signal runs the event loop, so capture and playback in this process go on
        // meanwhile. QProcess::waitForFinished would block them.
        QSignalSpy finished(&paplay, &QProcess::finished);
        paplay.start(QStringLiteral("paplay"), {file});
        QVERIFY(finished.wait(10000));
        QCOMPARE(paplay.exitCode(), 0);
    }

    QTemporaryDir m_dir;
};

LEXIVO_SOUND_TEST_MAIN(TestQtSoundDevices)
#include "tst_qtsounddevices.moc"
