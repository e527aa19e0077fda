#include "FakeUserDialogs.h"
#include "LeftoverRecording.h"
#include "LeftoverRecordingOffer.h"
#include "QtSoundPlayback.h"
#include "SignalFiles.h"
#include "SoundServer.h"
#include "SoundTestMain.h"
#include "TakeReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

// A recording process killed with SIGKILL while it records a word through the
// real player on the test sound server; the next start finds what it left.
class TestCaptureRecovery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { LEXIVO_NEED_SOUND_SERVER(); }

    void killedRecordingIsOffered_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("kept") << 0;
        QTest::newRow("thrown away") << 1;
    }
    void killedRecordingIsOffered()
    {
        QFETCH(int, answer);
        QTemporaryDir takes;
        const QString word = QStringLiteral("крах");
        const double afterFeed = RecordAndKill(takes.path(), word);
        QVERIFY(afterFeed > 0);
        const QStringList left = QDir(takes.path())
                                     .entryList({QStringLiteral(".lexivo-*")},
                                                QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(left.size(), 1);

        FakeUserDialogs dialogs;
        dialogs.choiceAnswers = {answer};
        QList<LeftoverRecording> found = LeftoverRecording::findIn(takes.path());
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().word(), word);
        // Everything up to the kill is there but for the last half second: the
        // feed ended 0.2 s after the tone, and the kill came afterFeed later.
        QString error;
        const TakeAudio leftover = TakeReader::read(found.first().takePath(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const double toneEnd = LastLoud(leftover);
        QVERIFY2(toneEnd > 0.9, "the tone is missing");
        const double lost = toneEnd + 0.2 + afterFeed - leftover.seconds();
        qInfo("tone ends at %.2f s, killed %.2f s after the feed, %.2f s left: %.2f s lost",
              toneEnd, afterFeed, leftover.seconds(), lost);
        QVERIFY2(lost < 0.5, qPrintable(QString::number(lost)));
        QCOMPARE(found.first().seconds(), leftover.seconds());
        // A leftover found holds its folder's lock: no one else offers it meanwhile.
        QVERIFY(LeftoverRecording::findIn(takes.path()).isEmpty());
        found.clear();

        const QStringList kept = OfferLeftoverRecordings(dialogs, nullptr, takes.path());

        QCOMPARE(dialogs.questions.size(), 1);
        QVERIFY(dialogs.questions.first().contains(QStringLiteral("\"крах\"")));
        QVERIFY(QDir(takes.path())
                    .entryList({QStringLiteral(".lexivo-*")},
                               QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
        const QString take = takes.filePath(word + QStringLiteral(".wav"));
        if (answer == 1) {
            QVERIFY(kept.isEmpty());
            QVERIFY(!QFileInfo::exists(take));
            return;
        }
        QCOMPARE(kept, QStringList{take});
        const TakeAudio audio = TakeReader::read(take, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(audio.samples, leftover.samples);
        QtSoundPlayback player;
        QSignalSpy finished(&player, &QtSoundPlayback::finished);
        QVERIFY(player.play(take, nullptr));
        QCOMPARE(player.lengthMs(), qint64(audio.seconds() * 1000));
        QVERIFY(finished.wait(int(audio.seconds() * 1000) + 5000));
    }

private:
    // Seconds into the take of its last sample louder than the tone's half.
    static double LastLoud(const TakeAudio &take)
    {
        for (size_t i = take.samples.size(); i-- > 0;) {
            if (std::abs(take.samples[i]) > 0.25f)
                return double(i / size_t(take.channels)) / take.rate;
        }
        return 0;
    }

    // Plays a tone while the word is recorded, lets the recording run on for
    // a while and kills it. Returns the seconds from the end of the feed to
    // the kill; 0 on failure.
    double RecordAndKill(const QString &folder, const QString &word)
    {
        const QString feed = m_dir.filePath(QStringLiteral("tone.wav"));
        const WavFormat format{16, 1, 44100};
        if (!SignalFiles::WriteWav(feed, format,
                                   SignalFiles::ToneBetweenSilence(format, 0.2, 1.0, 0.5)))
            return 0;
        QProcess recorder;
        recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QSignalSpy output(&recorder, &QProcess::readyReadStandardOutput);
        recorder.start(QCoreApplication::applicationDirPath() + QStringLiteral("/record_helper"),
                       {folder, word});
        if (!output.wait(20000))
            return 0;
        const QByteArray said = recorder.readAllStandardOutput();
        if (!said.startsWith("recording")) {
            qWarning("%s", said.constData());
            return 0;
        }
        QProcess paplay;
        QSignalSpy played(&paplay, &QProcess::finished);
        paplay.start(QStringLiteral("paplay"), {feed});
        if (!played.wait(10000))
            return 0;
        QElapsedTimer afterFeed;
        afterFeed.start();
        QTest::qWait(800); // the recording runs on: a known time after the tone
        QSignalSpy ended(&recorder, &QProcess::finished);
        recorder.kill(); // SIGKILL: no handler, no clean-up runs
        const double seconds = double(afterFeed.elapsed()) / 1000;
        if (!ended.wait(5000) || recorder.exitStatus() != QProcess::CrashExit)
            return 0;
        return seconds;
    }

    QTemporaryDir m_dir;
};

LEXIVO_SOUND_TEST_MAIN(TestCaptureRecovery)
#include "tst_capturerecovery.moc"
