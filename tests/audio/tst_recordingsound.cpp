/*
 * Takes recording through the whole path: speech from espeak-ng is played with paplay, recorded by
 * TakeRecorder, processed by SoX and read back for measuring. initTestCase prepares the sound
 * files and one capture shared by the tests, and Record makes a take with two toggles around the
 * playback. storesTheSpokenWord keeps the length and levels of an unprocessed take as the
 * reference for the tests after it, so their order matters.
 */
#include "FakeUserDialogs.h"
#include "NoiseProfileRecorder.h"
#include "QtSoundCapture.h"
#include "QtSoundPlayback.h"
#include "SignalFiles.h"
#include "SoundServer.h"
#include "SoundTestMain.h"
#include "TakeReader.h"
#include "TakeRecorder.h"
#include "TestSox.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace lexivo;

using SignalFiles::Peak;
using SignalFiles::Rms;

// The record command and the noise model with the real capture on the test
// sound server, speech from espeak-ng in the virtual microphone, real SoX.
class TestRecordingSound : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        LEXIVO_NEED_SOUND_SERVER();
        m_sox = TestSox::Path();
        QVERIFY(!m_sox.isEmpty());
        // Takes folder and program folder are the same here. The noise model is written to that
        // folder too, which is where the noise removal step looks for its profile.
        m_paths = {m_dir.path(), m_dir.path(), m_sox};
        // 0.8 s of noise, the words, 0.8 s of noise; and noise alone.
        QVERIFY(Run(QStringLiteral("espeak-ng"),
                    {"-v", "ru", "-w", File("speech.wav"), "мама мыла раму"}));
        QVERIFY(Run(m_sox,
                    {File("speech.wav"), "-r", "44100", File("padded.wav"), "pad", "0.8", "0.8"}));
        QVERIFY(Run(m_sox, {"-n", "-r", "44100", "-c", "1", "-b", "16", File("noise.wav"), "synth",
                            "4", "whitenoise", "vol", "0.03"}));
        // Cutting the mix to 2.8 s drops the rest of the 4 s of noise and fixes the length that
        // the limits of 2.5 and 3.5 s are built around.
        QVERIFY(Run(m_sox, {"-m", File("padded.wav"), File("noise.wav"), File("feed.wav"), "trim",
                            "0", "2.8"}));
        m_capture = std::make_unique<QtSoundCapture>(WavFormat{16, 1, 44100});
        m_playback = std::make_unique<QtSoundPlayback>();
    }

    void storesTheSpokenWord()
    {
        const TakeAudio take = Record(QStringLiteral("мама"), {});
        QVERIFY2(take.seconds() > 2.5 && take.seconds() < 3.5,
                 qPrintable(QString::number(take.seconds())));
        QCOMPARE(take.rate, 44100);
        QCOMPARE(take.bits, 16);
        QVERIFY2(Peak(take) > 0.3, qPrintable(QString::number(Peak(take))));
        m_plainLength = take.seconds();
        // The first window lies in the 0.8 s of noise ahead of the words, the second starts just
        // after the words have begun.
        m_plainNoise = Rms(take, 0.1, 0.6);
        m_plainSpeech = Rms(take, 0.9, 1.7);
    }

    void silenceTrimShortensTheTake()
    {
        RecordingSettings settings;
        settings.deleteSilence = true;
        // Uses the feed without noise: the silence step takes 1% as its limit, and noise made at
        // volume 0.03 could stay above it, leaving nothing to trim.
        const TakeAudio take = Record(QStringLiteral("тишина"), settings, "padded.wav");
        // The 0.8 s of silence at either end are gone; the words are not.
        QVERIFY2(take.seconds() < m_plainLength - 1.2 && take.seconds() > 0.6,
                 qPrintable(QString::number(take.seconds())));
        QVERIFY2(Peak(take) > 0.3, qPrintable(QString::number(Peak(take))));
    }

    void noiseModelLowersTheNoise()
    {
        // The reference is still 0 when this test is run alone by name, so it is recorded now.
        if (m_plainNoise == 0)
            storesTheSpokenWord();
        // Shares the capture with the takes and gets the SoX path through a function, so the path
        // is asked for when needed.
        NoiseProfileRecorder noiseModel(*m_capture, [this] { return m_sox; });
        QSignalSpy finished(&noiseModel, &NoiseProfileRecorder::finished);
        QProcess feed;
        feed.start(QStringLiteral("paplay"), {File("noise.wav")});
        QVERIFY(feed.waitForStarted());
        QSignalSpy playing(&feed, &QProcess::finished);
        QString error;
        QVERIFY2(noiseModel.start({16, 1, 44100}, m_dir.path(), &error), qPrintable(error));
        QVERIFY(finished.wait(15000));
        // The 4 s of noise may end before or after the model is ready. An end already counted must
        // not be waited for again, since the signal comes once and the wait would time out.
        QVERIFY(playing.count() > 0 || playing.wait(10000));
        QCOMPARE(finished.first().at(0).toBool(), true);
        QCOMPARE(finished.first().at(1).toString(), QStringLiteral("Модель шума создана"));

        RecordingSettings settings;
        settings.removeNoise = true;
        const TakeAudio take = Record(QStringLiteral("шум"), settings);
        const double noise = Rms(take, 0.1, 0.6);
        const double speech = Rms(take, 0.9, 1.7);
        const QByteArray levels = QStringLiteral("noise %1 (was %2), speech %3 (was %4)")
                                      .arg(noise)
                                      .arg(m_plainNoise)
                                      .arg(speech)
                                      .arg(m_plainSpeech)
                                      .toUtf8();
        QVERIFY2(noise < m_plainNoise / 2, levels.constData());
        // The words stay, now well above the noise.
        QVERIFY2(speech > m_plainSpeech / 2, levels.constData());
        // Turning everything down would also lower the noise, so the distance between speech and
        // noise must more than double. With noise going from 0.01 to 0.004 and speech from 0.1 to
        // 0.09, the ratio rises from 10 to 22.5 and passes.
        QVERIFY2(speech / noise > 2 * m_plainSpeech / m_plainNoise, levels.constData());
    }

private:
    TakeAudio Record(const QString &word, const RecordingSettings &settings,
                     const char *feedFile = "feed.wav")
    {
        // Each take gets a new recorder on the shared devices. The first toggle starts it and the
        // second ends, processes and stores it; if the start or the feed fails, an empty take goes
        // back to the caller.
        TakeRecorder recorder(*m_capture, *m_playback);
        TakeAudio take;
        if (recorder.toggle(word, settings, m_paths).kind != TakeRecorder::Outcome::Kind::Started)
            return take;
        QProcess feed;
        // Set up before the start so that the end of paplay cannot be missed. Its wait keeps the
        // event loop running while the capture collects sound.
        QSignalSpy done(&feed, &QProcess::finished);
        feed.start(QStringLiteral("paplay"), {File(feedFile)});
        if (!done.wait(15000))
            return take;
        const TakeRecorder::Outcome outcome = recorder.toggle(word, settings, m_paths);
        // Reported here because the caller sees only the audio and its checks would not tell the
        // reason.
        if (outcome.kind != TakeRecorder::Outcome::Kind::Stored)
            qWarning("the take of %s was not stored: %s", qPrintable(word),
                     qPrintable(outcome.reason));
        QString error;
        return TakeReader::read(outcome.takePath, &error);
    }

    bool Run(const QString &program, const QStringList &arguments)
    {
        // Blocks until the program ends. A program that cannot be started or crashes gives a
        // negative result, which counts as failure too.
        return QProcess::execute(program, arguments) == 0;
    }

    QString File(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_dir;
    QString m_sox;
    RecorderPaths m_paths;
    std::unique_ptr<QtSoundCapture> m_capture;
    std::unique_ptr<QtSoundPlayback> m_playback;
    // Measured by storesTheSpokenWord; 0 means not measured yet.
    double m_plainLength = 0;
    double m_plainNoise = 0;
    double m_plainSpeech = 0;
};

LEXIVO_SOUND_TEST_MAIN(TestRecordingSound)
#include "tst_recordingsound.moc"
