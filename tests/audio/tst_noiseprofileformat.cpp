/*
 * Tests what is known about the format of a noise profile and what happens when a take does not
 * match it. MakeProfile() has SoX create a real profile, to which a test may add the side file
 * through NoiseProfileFormat::write(). Read() then combines the two, mismatchWith() puts a
 * difference into words, and the last test follows such a take through TakeRecorder until it is
 * stored. Each test function and data row gets fresh folders from init().
 */
#include "FakeSoundCapture.h"
#include "FakeSoundPlayback.h"
#include "FakeUserDialogs.h"
#include "NoiseProfileFormat.h"
#include "ProcessRunner.h"
#include "RecordingSettings.h"
#include "SignalFiles.h"
#include "TakeRecorder.h"
#include "TestSox.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

namespace
{

using Kind = TakeRecorder::Outcome::Kind;

} // namespace

// The format a noise profile was recorded in, and a take of another format
// meeting it: real SoX profiles, a fake capture.
class TestNoiseProfileFormat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_sox = TestSox::Path();
        // When initTestCase() fails, QtTest runs none of the test functions, so a missing SoX is
        // reported once and not as a failure of each test.
        QVERIFY2(!m_sox.isEmpty(), "sox must be installed");
    }

    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QDir(m_root->path()).mkpath(QStringLiteral("takes"));
        QDir(m_root->path()).mkpath(QStringLiteral("program"));
        // Takes folder, program folder and SoX, in this order. The profile and its side file live
        // in the program folder.
        m_paths = {m_root->filePath(QStringLiteral("takes")),
                   m_root->filePath(QStringLiteral("program")), m_sox};
    }

    void noProfileNoFormat() { QVERIFY(!NoiseProfileFormat::Read(m_paths.programDir)); }

    // Profiles made before the format was kept tell their channels; a side
    // file of another profile is not believed.
    void readsOldAndNewProfiles_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<bool>("keepFormat");
        QTest::addColumn<int>("sideChannels");
        QTest::addColumn<QString>("text");
        // sideChannels plays no part when keepFormat is false. SoX writes one line per channel
        // into a profile but no bits or rate, so only the channels can be named.
        QTest::newRow("old mono") << 1 << false << 0 << "моно";
        QTest::newRow("old stereo") << 2 << false << 0 << "стерео";
        QTest::newRow("kept") << 2 << true << 2 << "стерео, 24 бит, 48000 Гц";
        // The profile has one channel and the side file claims two. The profile wins, and the bits
        // and rate of the side file are dropped as well: the text is just "моно".
        QTest::newRow("side file of another profile") << 1 << true << 2 << "моно";
    }

    void readsOldAndNewProfiles()
    {
        QFETCH(int, channels);
        QFETCH(bool, keepFormat);
        QFETCH(int, sideChannels);
        MakeProfile(channels, 48000);
        // The extra parentheses are needed: the preprocessor does not see braces as grouping and
        // would split the macro argument at the commas.
        if (keepFormat)
            QVERIFY((NoiseProfileFormat{sideChannels, 24, 48000}.write(m_paths.programDir)));
        const auto format = NoiseProfileFormat::Read(m_paths.programDir);
        QVERIFY(format);
        QCOMPARE(format->channels, channels);
        // QTEST compares with the column of that name in the current row, so it needs no QFETCH.
        QTEST(format->text(), "text");
    }

    void mismatch_data()
    {
        QTest::addColumn<int>("profileChannels");
        QTest::addColumn<int>("profileRate");
        QTest::addColumn<int>("takeChannels");
        QTest::addColumn<int>("takeRate");
        QTest::addColumn<bool>("fits");
        QTest::newRow("same") << 1 << 44100 << 1 << 44100 << true;
        // The profile below has 16 bits and the take 24, so bits differ in this row and must not
        // count as a mismatch.
        QTest::newRow("other bits only") << 2 << 48000 << 2 << 48000 << true;
        QTest::newRow("mono profile, stereo take") << 1 << 44100 << 2 << 44100 << false;
        QTest::newRow("stereo profile, mono take") << 2 << 44100 << 1 << 44100 << false;
        QTest::newRow("other rate") << 1 << 44100 << 1 << 96000 << false;
        // A rate of 0 stands for unknown and is not held against the take: with equal channels the
        // profile is accepted even at 96000 Hz.
        QTest::newRow("old profile, rate unknown") << 1 << 0 << 1 << 96000 << true;
    }

    void mismatch()
    {
        QFETCH(int, profileChannels);
        QFETCH(int, profileRate);
        QFETCH(int, takeChannels);
        QFETCH(int, takeRate);
        QFETCH(bool, fits);
        const NoiseProfileFormat profile{profileChannels, profileRate ? 16 : 0, profileRate};
        const QString text = profile.mismatchWith(WavFormat{24, takeChannels, takeRate});
        // An empty text means that the profile fits; there is no separate yes or no.
        QCOMPARE(text.isEmpty(), fits);
        if (!fits) {
            // The message has to name the profile's format and say that the noise was left in.
            QVERIFY2(text.contains(profile.text()), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("Шумы из этой записи не удалены")),
                     qPrintable(text));
        }
    }

    // A take of another format than the profile is explained before it is
    // processed, and stored with the other steps instead of failing in SoX.
    void takeOfAnotherFormatIsExplainedAndKept_data()
    {
        QTest::addColumn<int>("profileChannels");
        QTest::addColumn<bool>("keepFormat");
        QTest::addColumn<int>("channelsPosition");
        QTest::addColumn<int>("ratePosition");
        QTest::addColumn<bool>("explained");
        // The positions are indexes into the settings' choices: channels 0 is mono and 1 stereo,
        // rate 1 is 44100 and 2 is 48000. The profile itself is always made at 44100 Hz.
        QTest::newRow("old mono profile, stereo take") << 1 << false << 1 << 1 << true;
        QTest::newRow("old stereo profile, mono take") << 2 << false << 0 << 1 << true;
        // Both are mono, so only the side file can reveal the difference in rate.
        QTest::newRow("kept 44100, take 48000") << 1 << true << 0 << 2 << true;
        QTest::newRow("same format") << 1 << true << 0 << 1 << false;
    }

    void takeOfAnotherFormatIsExplainedAndKept()
    {
        QFETCH(int, profileChannels);
        QFETCH(bool, keepFormat);
        QFETCH(int, channelsPosition);
        QFETCH(int, ratePosition);
        QFETCH(bool, explained);
        MakeProfile(profileChannels, 44100);
        if (keepFormat)
            QVERIFY((NoiseProfileFormat{profileChannels, 16, 44100}.write(m_paths.programDir)));
        RecordingSettings settings;
        settings.channelsPosition = channelsPosition;
        settings.ratePosition = ratePosition;
        settings.removeNoise = true;
        // A second step beside noise removal, so that the take still has processing to go through
        // when the noise step is left out.
        settings.normalize = true;
        FakeSoundCapture capture;
        FakeSoundPlayback playback;
        // Built from the format of the settings, since the fake capture hands out these samples as
        // the recording.
        capture.signal = SignalFiles::ToneBetweenSilence(settings.format(), 0.2, 0.3, 0.25);
        TakeRecorder recorder(capture, playback);
        // The same call starts and stops: the first toggle begins the recording, the second ends
        // it, processes the take and returns the outcome.
        QCOMPARE(recorder.toggle(QStringLiteral("ТА"), settings, m_paths).kind, Kind::Started);
        const TakeRecorder::Outcome outcome =
            recorder.toggle(QStringLiteral("ТА"), settings, m_paths);
        QCOMPARE(outcome.kind, Kind::Stored);
        // A mismatch is a note and not a failed step: noise removal is skipped beforehand instead
        // of being tried and reported as an error.
        QVERIFY2(outcome.failedSteps.isEmpty(), qPrintable(outcome.failedSteps.join('\n')));
        QCOMPARE(outcome.notes.size(), explained ? 1 : 0);
        if (explained)
            QVERIFY2(outcome.notes.at(0).startsWith(QStringLiteral("Модель шума записана")),
                     qPrintable(outcome.notes.at(0)));
        const auto stored = ReadWavFormat(outcome.takePath);
        QVERIFY(stored);
        // The take keeps its own channels and is not converted to suit the profile.
        QCOMPARE(stored->channels, settings.format().channels);
    }

private:
    // A profile made by SoX from low noise, without the side file.
    void MakeProfile(int channels, int rate)
    {
        const QString noise = m_root->filePath(QStringLiteral("noise.wav"));
        ExternalCommand make(m_sox);
        // "-n" as input means no file; the synth effect supplies the sound. SoX applies options to
        // the file that follows them, so rate and channels must stand before the output name.
        make.word(QStringLiteral("-n"))
            .word(QStringLiteral("-r"))
            .word(QString::number(rate))
            .word(QStringLiteral("-c"))
            .word(QString::number(channels));
        make.quoted(noise);
        // Effects come after the output file: one second of white noise, turned down to a
        // hundredth.
        for (const char *piece : {"synth", "1", "whitenoise", "vol", "0.01"})
            make.word(QString::fromLatin1(piece));
        QVERIFY(RunAndWait(make, m_paths.programDir).succeeded());
        ExternalCommand profile(m_sox);
        // Here "-n" takes the place of the output, as only the noiseprof effect's own file is
        // wanted. It is written to the path where the program looks for its profile.
        profile.quoted(noise).word(QStringLiteral("-n")).word(QStringLiteral("noiseprof"));
        profile.quoted(NoiseProfilePath(m_paths.programDir));
        QVERIFY(RunAndWait(profile, m_paths.programDir).succeeded());
    }

    QString m_sox;
    std::unique_ptr<QTemporaryDir> m_root;
    RecorderPaths m_paths;
};

QTEST_GUILESS_MAIN(TestNoiseProfileFormat)
#include "tst_noiseprofileformat.moc"
