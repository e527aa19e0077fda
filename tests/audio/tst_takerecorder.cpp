/*
 * Drives a TakeRecorder through whole recordings: one toggle() starts a take, the next ends it,
 * processes it and stores it under the word. A fake capture supplies the signal and the errors and
 * logs the calls it gets, a fake playback shows whether it was stopped, and SoX itself does the
 * processing. The tests then look at the returned outcome, the change signals, the stored sound
 * and the complete content of the takes folder, so leftovers of a failed or refused take are
 * noticed. init() rebuilds the folders, the fakes and the recorder before each test and each data
 * row.
 */
#include "FakeSoundCapture.h"
#include "FakeSoundPlayback.h"
#include "NoiseProfileFormat.h"
#include "ProcessRunner.h"
#include "SignalFiles.h"
#include "TakeCheck.h"
#include "TakeReader.h"
#include "TakeRecorder.h"
#include "TestSox.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <vector>

using namespace lexivo;

using SignalFiles::Peak;

// Needed for the table of takeWithoutSoundIsNotStored_data(), which passes whole signals as a
// column.
Q_DECLARE_METATYPE(std::vector<float>)

namespace
{

using Kind = TakeRecorder::Outcome::Kind;

// A file that cannot be opened reads as empty, which never equals the text the tests plant as an
// earlier take, so a lost file fails the comparison.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The record command with a fake player and the real SoX.
class TestTakeRecorder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // When this fails, Qt Test runs none of the test functions, so a machine without SoX gives one
    // clear message instead of many odd ones.
    void initTestCase()
    {
        m_sox = TestSox::Path();
        QVERIFY2(!m_sox.isEmpty(), "sox must be installed");
    }

    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QDir(m_root->path()).mkpath(QStringLiteral("takes"));
        QDir(m_root->path()).mkpath(QStringLiteral("program"));
        // The order is takes folder, program folder, SoX path. The noise profile goes in the
        // program folder, so it does not appear among the takes.
        m_paths = {m_root->filePath(QStringLiteral("takes")),
                   m_root->filePath(QStringLiteral("program")), m_sox};
        m_capture = std::make_unique<FakeSoundCapture>();
        // Half a second of tone at level 0.25 between stretches of 0.4 s silence: long enough to
        // be a good take, and quiet enough that normalisation is visible in the peak.
        m_capture->signal = SignalFiles::ToneBetweenSilence({16, 1, 44100}, 0.4, 0.5, 0.25);
        m_playback = std::make_unique<FakeSoundPlayback>();
        m_confirmed.clear();
        m_recorder = std::make_unique<TakeRecorder>(*m_capture, *m_playback);
        // Keeps each command line the recorder presents for confirmation, in order, so that tests
        // can check both the text and which steps are shown at all.
        m_recorder->setCommandConfirmation(
            [this](const QString &commandLine) { m_confirmed << commandLine; });
    }

    void allOffStoresTheRecordingAsItIs()
    {
        QSignalSpy changes(m_recorder.get(), &TakeRecorder::recordingChanged);
        RecordingSettings settings;
        // These are positions in the lists of choices, not values: 1, 1 and 2 stand for 24 bits,
        // two channels and 48000 Hz, as the opened format below confirms.
        settings.bitsPosition = 1;
        settings.channelsPosition = 1;
        settings.ratePosition = 2;

        QCOMPARE(m_recorder->toggle(QStringLiteral("ДА"), settings, m_paths).kind, Kind::Started);
        QVERIFY(m_recorder->isRecording());
        QCOMPARE(m_capture->openedFormat, (WavFormat{24, 2, 48000}));
        const TakeRecorder::Outcome outcome =
            m_recorder->toggle(QStringLiteral("ДА"), settings, m_paths);

        QCOMPARE(outcome.kind, Kind::Stored);
        QCOMPARE(outcome.takePath, m_paths.recordDir + QStringLiteral("/ДА.wav"));
        QVERIFY(!m_recorder->isRecording());
        // One change when recording begins and one when it ends; processing and storing add none.
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.at(0).at(0).toBool(), true);
        QCOMPARE(changes.at(1).at(0).toBool(), false);
        QVERIFY(Told(outcome).isEmpty());
        QVERIFY(m_confirmed.isEmpty());
        QCOMPARE(m_capture->calls.size(), 2);
        QVERIFY(m_capture->calls.at(0).startsWith(QStringLiteral("StartTake ")));
        // A toggle without a TakeRequest asks for nothing to be taken off the end, hence the 0.
        QCOMPARE(m_capture->calls.at(1), QStringLiteral("FinishTake 0"));
        QString error;
        const TakeAudio take = TakeReader::read(outcome.takePath, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The fake's signal is mono, so its sample count is the number of frames, while the stored
        // take has twice as many samples.
        QCOMPARE(take.frames(), qint64(m_capture->signal.size()));
        QCOMPARE(take.channels, 2);
        QCOMPARE(take.bits, 24);
        // The hidden work folder must be gone as well, which is why the whole listing is compared
        // and not just the presence of the take.
        QCOMPARE(TakesFolderEntries(), QStringList{"ДА.wav"});
    }

    void allOnRunsEveryStepWithRealSox()
    {
        MakeNoiseProfile();
        RecordingSettings settings;
        settings.removeNoise = settings.deleteSilence = settings.normalize = true;
        settings.pitch.checked = settings.tempo.checked = settings.speed.checked = true;
        // Bar positions, not amounts: 2, -5 and 5 become pitch 120, tempo 0.7 and speed 2 in the
        // commands checked below.
        settings.pitch.bar.position = 2;
        settings.tempo.bar.position = -5;
        settings.speed.bar.position = 5;

        const TakeRecorder::Outcome outcome = RecordOnce(QStringLiteral("слово"), settings);

        QCOMPARE(outcome.kind, Kind::Stored);
        QVERIFY2(outcome.failedSteps.isEmpty(), qPrintable(outcome.failedSteps.join('\n')));
        QVERIFY(Told(outcome).isEmpty());
        // Six steps are switched on, but only pitch, tempo and speed are put forward for
        // confirmation, in that order. Noise removal, trimming and normalising are not.
        QCOMPARE(m_confirmed.size(), 3);
        QVERIFY(m_confirmed[0].endsWith(QStringLiteral(" pitch 120")));
        QVERIFY(m_confirmed[1].endsWith(QStringLiteral(" tempo 0.7")));
        QVERIFY(m_confirmed[2].endsWith(QStringLiteral(" speed 2")));
        // The program path is quoted in the shown command, so a path with blanks stays readable as
        // one word.
        QVERIFY(m_confirmed[0].startsWith(QLatin1Char('"') + m_sox + QLatin1Char('"')));
        QString error;
        const TakeAudio take = TakeReader::read(outcome.takePath, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Silence trimmed at both ends, tempo 0.7 and speed 2: 0.5 s of tone
        // becomes about 0.5 / 0.7 / 2 s; normalised to full scale.
        QVERIFY2(take.seconds() > 0.25 && take.seconds() < 0.5,
                 qPrintable(QString::number(take.seconds())));
        QVERIFY2(Peak(take) > 0.9, qPrintable(QString::number(Peak(take))));
        QCOMPARE(TakesFolderEntries(), QStringList{"слово.wav"});
    }

    void silenceTrimShortensTheTake()
    {
        RecordingSettings settings;
        settings.deleteSilence = true;
        const TakeRecorder::Outcome outcome = RecordOnce(QStringLiteral("a"), settings);
        QCOMPARE(outcome.kind, Kind::Stored);
        QString error;
        const TakeAudio take = TakeReader::read(outcome.takePath, &error);
        // The recording lasts about 0.4 + 0.5 + 0.4 = 1.3 s, and only the half second of tone may
        // remain.
        QVERIFY(take.seconds() > 0.45 && take.seconds() < 0.55);
        // Normalisation is off, so the peak stays near 0.25; this shows that the trim removed the
        // silence and not the tone.
        QVERIFY(Peak(take) > 0.2);
    }

    void failingStepsKeepTheTake_data()
    {
        QTest::addColumn<QString>("soxPath");
        QTest::addColumn<bool>("noiseProfile");
        QTest::addColumn<QStringList>("failed");
        // Both chosen steps need SoX, so both are reported as failed, and the take is still
        // stored.
        QTest::newRow("no SoxPath")
            << QString() << true << QStringList{"Удалить шумы", "Нормировка сигнала"};
        QTest::newRow("wrong SoxPath") << QStringLiteral("/no/such/sox") << true
                                       << QStringList{"Удалить шумы", "Нормировка сигнала"};
        // Here the text "sox" is only a mark for the path found in initTestCase(); the test
        // replaces it before recording.
        QTest::newRow("missing profile")
            << QStringLiteral("sox") << false << QStringList{"Удалить шумы"};
    }
    void failingStepsKeepTheTake()
    {
        QFETCH(QString, soxPath);
        QFETCH(bool, noiseProfile);
        QFETCH(QStringList, failed);
        if (noiseProfile)
            MakeNoiseProfile();
        m_paths.soxPath = soxPath == QStringLiteral("sox") ? m_sox : soxPath;
        RecordingSettings settings;
        settings.removeNoise = settings.normalize = true;

        const TakeRecorder::Outcome outcome = RecordOnce(QStringLiteral("дом"), settings);

        QCOMPARE(outcome.kind, Kind::Stored);
        QStringList failedNames;
        // A failure reads as the step's name, a colon and the cause. The cause depends on the
        // system, so only the part before the first ": " is compared.
        for (const QString &failure : outcome.failedSteps)
            failedNames << failure.section(QStringLiteral(": "), 0, 0);
        QCOMPARE(failedNames, failed);
        // However many steps fail, the user is told once, in a message that contains all of them.
        QCOMPARE(Told(outcome).size(), 1);
        for (const QString &failure : outcome.failedSteps)
            QVERIFY(Told(outcome).first().contains(failure));
        QString error;
        const TakeAudio take = TakeReader::read(outcome.takePath, &error);
        // An unchanged frame count shows that a failed step left neither a cut nor an empty file
        // in place of the recording.
        QCOMPARE(take.frames(), qint64(m_capture->signal.size()));
        // Normalisation still ran on the take when only the profile was missing.
        QCOMPARE(Peak(take) > 0.9, !noiseProfile);
        QCOMPARE(TakesFolderEntries(), QStringList{"дом.wav"});
    }

    void earlierTakeStaysWhenTheNewOneFails_data()
    {
        QTest::addColumn<QString>("startError");
        QTest::addColumn<QString>("saveError");
        QTest::addColumn<int>("secondKind");
        // The kind travels as an int, so the enumeration needs no registration as a data column
        // type.
        QTest::newRow("no input device")
            << "Нет устройства записи" << QString() << int(Kind::NotStarted);
        QTest::newRow("format refused")
            << "Формат не поддерживается" << QString() << int(Kind::NotStarted);
        QTest::newRow("save fails") << QString() << "Не могу сохранить" << int(Kind::NotStored);
    }
    void earlierTakeStaysWhenTheNewOneFails()
    {
        QFETCH(QString, startError);
        QFETCH(QString, saveError);
        QFETCH(int, secondKind);
        const QString earlier = m_paths.recordDir + QStringLiteral("/кот.wav");
        QFile file(earlier);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Plain text is enough, because the earlier take is only compared byte for byte and never
        // played or read as sound.
        file.write("earlier take");
        file.close();
        m_capture->startError = startError;
        m_capture->saveError = saveError;
        QSignalSpy changes(m_recorder.get(), &TakeRecorder::recordingChanged);

        TakeRecorder::Outcome outcome = m_recorder->toggle(QStringLiteral("кот"), {}, m_paths);
        // A start error already ends the first toggle. A save error appears only when the take is
        // finished, so that row needs the second call.
        if (outcome.kind == Kind::Started)
            outcome = m_recorder->toggle(QStringLiteral("кот"), {}, m_paths);

        QCOMPARE(int(outcome.kind), secondKind);
        QVERIFY(!m_recorder->isRecording());
        // A recording that never started sends no signal; one that started and could not be saved
        // still sends both its start and its end.
        QCOMPARE(changes.size(), secondKind == int(Kind::NotStarted) ? 0 : 2);
        // One of the two texts is empty in each row, so joining them gives the single message
        // expected.
        QCOMPARE(Told(outcome), QStringList{startError + saveError});
        QCOMPARE(ReadAll(earlier), QByteArray("earlier take"));
        QCOMPARE(TakesFolderEntries(), QStringList{"кот.wav"});
    }

    void refusedWords_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("slash") << QStringLiteral("a/b");
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("dot dot") << QStringLiteral("..");
        // The string is put together from pieces because a zero character inside a literal could
        // be taken as its end.
        QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
        // Its take would be hidden, never listed.
        QTest::newRow("leading dot") << QStringLiteral(".hidden");
        // The letter takes two bytes in UTF-8, so 200 of them need 400 bytes, beyond the 255 that
        // Linux file systems usually allow for a name.
        QTest::newRow("too long") << QString(200, QChar(0x0416));
    }
    void refusedWords()
    {
        QFETCH(QString, word);
        const TakeRecorder::Outcome outcome = m_recorder->toggle(word, {}, m_paths);
        QCOMPARE(outcome.kind, Kind::NotStarted);
        QVERIFY(!m_recorder->isRecording());
        QCOMPARE(Told(outcome).size(), 1);
        QVERIFY(outcome.reason.contains(QStringLiteral("не может быть именем файла")));
        // The word is judged before the capture is touched, so nobody speaks into a recording that
        // could not be kept.
        QVERIFY(m_capture->calls.isEmpty());
        QVERIFY(TakesFolderEntries().isEmpty());
    }

    void unusualWordsAreStoredAsShown_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("temp") << QStringLiteral("temp");
        QTest::newRow("temp2") << QStringLiteral("temp2");
        // Blanks at the ends and the double blank inside must survive, since the file name has to
        // match the word exactly.
        QTest::newRow("blanks and cyrillic") << QStringLiteral(" ПРИВЕТ  мир ");
        QTest::newRow("shell characters") << QStringLiteral("a;b $c \"q\" `d` 'e'");
        // On Linux a backslash is an ordinary character of a file name.
        QTest::newRow("backslash") << QStringLiteral("a\\b");
        // 123 letters of two bytes each make 246, and ".wav" brings the name to 250 bytes, still
        // within 255.
        QTest::newRow("longest") << QString(123, QChar(0x0416));
    }
    void unusualWordsAreStoredAsShown()
    {
        QFETCH(QString, word);
        RecordingSettings settings;
        // Normalising brings SoX into the run, so the check for failed steps covers these words
        // too.
        settings.normalize = true;
        const TakeRecorder::Outcome outcome = RecordOnce(word, settings);
        QCOMPARE(outcome.kind, Kind::Stored);
        QVERIFY(outcome.failedSteps.isEmpty());
        QCOMPARE(TakesFolderEntries(), QStringList{word + QStringLiteral(".wav")});
    }

    void emptyWordDoesNothing()
    {
        QCOMPARE(m_recorder->toggle(QString(), {}, m_paths).kind, Kind::Ignored);
        QVERIFY(m_capture->calls.isEmpty());
        QCOMPARE(m_recorder->toggle(QStringLiteral("x"), {}, m_paths).kind, Kind::Started);
        // An empty word is ignored in the middle of a recording as well: it neither stops the take
        // nor loses it.
        QCOMPARE(m_recorder->toggle(QString(), {}, m_paths).kind, Kind::Ignored);
        QVERIFY(m_recorder->isRecording());
        QVERIFY(m_capture->isRecording());
    }

    // The word shown when recording started names the take, whatever the
    // word is when it stops: one that cannot name a file, or another.
    void takeIsStoredUnderTheWordItStartedWith()
    {
        // The second pass finds the x.wav of the first already there and has to replace it,
        // leaving a single file.
        for (const QString &atStop : {QStringLiteral("a/b"), QStringLiteral("y")}) {
            QCOMPARE(m_recorder->toggle(QStringLiteral("x"), {}, m_paths).kind, Kind::Started);
            QCOMPARE(m_recorder->recordingWord(), QStringLiteral("x"));
            const TakeRecorder::Outcome outcome = m_recorder->toggle(atStop, {}, m_paths);
            QCOMPARE(outcome.kind, Kind::Stored);
            QCOMPARE(outcome.takePath, m_paths.recordDir + QStringLiteral("/x.wav"));
            // The word is cleared once the take is stored, so it also tells whether a recording is
            // under way.
            QCOMPARE(m_recorder->recordingWord(), QString());
            QCOMPARE(TakesFolderEntries(), QStringList{"x.wav"});
        }
    }

    void takesFolderChangedWhileRecording()
    {
        // /dev/shm is normally a file system of its own, where a file cannot arrive by a plain
        // rename from the first folder. If it is not writable, a second folder under the same root
        // is used, which still tests the change of folder.
        QTemporaryDir other(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                ? QStringLiteral("/dev/shm/lexivo-XXXXXX")
                                : m_root->filePath(QStringLiteral("other-XXXXXX")));
        QCOMPARE(m_recorder->toggle(QStringLiteral("x"), {}, m_paths).kind, Kind::Started);
        const QString first = m_paths.recordDir;
        m_paths.recordDir = other.path();
        // The paths given when stopping decide where the take goes, unlike the word, which is
        // fixed at the start.
        const TakeRecorder::Outcome outcome = m_recorder->toggle(QStringLiteral("x"), {}, m_paths);
        QCOMPARE(outcome.kind, Kind::Stored);
        QCOMPARE(outcome.takePath, other.filePath(QStringLiteral("x.wav")));
        // A canonical WAV header alone is 44 bytes, so a larger file has sound in it.
        QVERIFY(QFileInfo(outcome.takePath).size() > 44);
        QCOMPARE(TakesFolderEntries(), QStringList{"x.wav"});
        // TakesFolderEntries() looks in m_paths.recordDir, so the first folder is put back to
        // check that no work folder was left in it.
        m_paths.recordDir = first;
        QVERIFY(TakesFolderEntries().isEmpty());
    }

    // A take started on the voice asks the capture for its lead-in, and one
    // ended after a pause for that pause back.
    void edgesReachTheCapture()
    {
        // The two values differ so that a mix-up would show: the first must reach StartTake and
        // the second FinishTake, although both calls get the same request.
        const TakeRequest edges{200, 550};
        QCOMPARE(m_recorder->toggle(QStringLiteral("x"), {}, m_paths, edges).kind, Kind::Started);
        QCOMPARE(m_recorder->toggle(QStringLiteral("x"), {}, m_paths, edges).kind, Kind::Stored);
        QVERIFY(m_capture->calls.at(0).endsWith(QStringLiteral(" 200")));
        QCOMPARE(m_capture->calls.at(1), QStringLiteral("FinishTake 550"));
    }

    // A take asked to be refused when faulty keeps the word's earlier take.
    void faultyTakesAreRefusedWhenAsked_data()
    {
        QTest::addColumn<double>("toneSeconds");
        QTest::addColumn<bool>("clipLatched");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("good take") << 0.5 << false << true << int(Kind::Stored) << "ok";
        QTest::newRow("too short") << 0.03 << false << true << int(Kind::Refused) << "short";
        // The signal itself stays at 0.25; only the flag from the capture says that clipping
        // occurred, and that is enough for the verdict.
        QTest::newRow("clip light") << 0.5 << true << true << int(Kind::Refused) << "clipped";
        // Without the request the verdict is the same, but it is only reported and the take
        // replaces the earlier one.
        QTest::newRow("clip light, not asked")
            << 0.5 << true << false << int(Kind::Stored) << "clipped";
        QTest::newRow("short, not asked") << 0.03 << false << false << int(Kind::Stored) << "short";
    }
    void faultyTakesAreRefusedWhenAsked()
    {
        QFETCH(double, toneSeconds);
        QFETCH(bool, clipLatched);
        QFETCH(bool, refuse);
        QFETCH(int, kind);
        QFETCH(QString, verdict);
        const QString earlier = m_paths.recordDir + QStringLiteral("/кот.wav");
        QFile file(earlier);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier take");
        file.close();
        m_capture->signal = SignalFiles::ToneBetweenSilence({16, 1, 44100}, 0.3, toneSeconds, 0.25);
        m_capture->clipped = clipLatched;
        TakeRequest request;
        request.refuseFaulty = refuse;

        QCOMPARE(m_recorder->toggle(QStringLiteral("кот"), {}, m_paths, request).kind,
                 Kind::Started);
        const auto outcome = m_recorder->toggle(QStringLiteral("кот"), {}, m_paths, request);

        QCOMPARE(int(outcome.kind), kind);
        QCOMPARE(outcome.check.verdict, verdict);
        // The earlier content must survive a refusal and must be gone after a store, so both
        // directions are checked by one comparison.
        QCOMPARE(ReadAll(earlier) == QByteArray("earlier take"), kind == int(Kind::Refused));
        QCOMPARE(TakesFolderEntries(), QStringList{"кот.wav"});
        QVERIFY(outcome.notes.isEmpty());
        // A stored take carries no reason, even if its verdict is bad; the fault is then found in
        // the check alone.
        QCOMPARE(outcome.reason.isEmpty(), kind != int(Kind::Refused));
    }

    void playbackIsStoppedBeforeRecording()
    {
        m_playback->playing = true;
        QCOMPARE(m_recorder->toggle(QStringLiteral("x"), {}, m_paths).kind, Kind::Started);
        // The list is compared as a whole, so playback is stopped exactly once and asked for
        // nothing else.
        QCOMPARE(m_playback->calls, QStringList{"Stop"});
        QVERIFY(!m_playback->isPlaying());
    }

    void unusableTakesFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QStringLiteral("no/such/folder") << "No such file or directory";
        QTest::newRow("a file") << QStringLiteral("file") << "Not a directory";
    }
    void unusableTakesFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        // Creates the plain file that the second row uses as its takes folder. In the first row it
        // is present but plays no part.
        QFile file(m_root->filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        m_paths.recordDir = m_root->filePath(folder);
        const TakeRecorder::Outcome outcome = m_recorder->toggle(QStringLiteral("x"), {}, m_paths);
        QCOMPARE(outcome.kind, Kind::NotStarted);
        // The message names the work folder's pattern inside the takes folder, followed by the
        // system's own error text. Failing to create that folder is how an unusable takes folder
        // is noticed.
        QCOMPARE(
            Told(outcome),
            QStringList{QStringLiteral("Не могу открыть рабочий файл!\n\"%1/.lexivo-XXXXXX\": %2")
                            .arg(m_paths.recordDir, reason)});
        QVERIFY(!m_recorder->isRecording());
    }

    void takeWithoutSoundIsNotStored_data()
    {
        QTest::addColumn<std::vector<float>>("signal");
        QTest::addColumn<bool>("trim");
        QTest::addColumn<double>("noisePeak");
        // 44100 samples are one second at the fake's usual rate.
        const std::vector<float> silence(44100, 0.0f);
        QTest::newRow("silence, trimmed to nothing") << silence << true << 0.0;
        QTest::newRow("silence, untrimmed") << silence << false << 0.0;
        // The hiss has a level of 0.005 and the measured noise a peak of 0.01, so it counts as no
        // sound although it is not digital silence.
        QTest::newRow("hiss under the measured noise, normalised")
            << SignalFiles::ToneBetweenSilence({16, 1, 44100}, 0.2, 0.5, 0.005) << false << 0.01;
        QTest::newRow("nothing captured") << std::vector<float>() << false << 0.0;
    }
    void takeWithoutSoundIsNotStored()
    {
        QFETCH(std::vector<float>, signal);
        QFETCH(bool, trim);
        QFETCH(double, noisePeak);
        if (noisePeak > 0) {
            MakeNoiseProfile();
            // Channels come before bits here, the other way round from WavFormat. The last value
            // is the noise peak the take is measured against.
            NoiseProfileFormat format{1, 16, 44100, noisePeak};
            QVERIFY(format.write(m_paths.programDir));
        }
        const QString earlier = m_paths.recordDir + QStringLiteral("/тишь.wav");
        QFile file(earlier);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier take");
        file.close();
        m_capture->signal = signal;
        RecordingSettings settings;
        settings.deleteSilence = trim;
        // Normalising is on in every row: left to itself it would lift faint hiss to full scale,
        // so the recorder has to recognise an empty take in spite of it.
        settings.normalize = true;
        QSignalSpy changes(m_recorder.get(), &TakeRecorder::recordingChanged);

        const TakeRecorder::Outcome outcome = RecordOnce(QStringLiteral("тишь"), settings);

        QCOMPARE(outcome.kind, Kind::Empty);
        QVERIFY(outcome.takePath.isEmpty());
        // The recording did start and end, so both changes are sent even though nothing is stored.
        QCOMPARE(changes.size(), 2);
        QVERIFY(!m_recorder->isRecording());
        QVERIFY2(outcome.notes.isEmpty(), qPrintable(outcome.notes.join('\n')));
        QCOMPARE(outcome.reason, QStringLiteral("в записи нет звука"));
        QCOMPARE(ReadAll(earlier), QByteArray("earlier take"));
        QCOMPARE(TakesFolderEntries(), QStringList{"тишь.wav"});
    }

    // -50 dBFS stays under the trim's threshold: with the trim off and no noise
    // measured, it is a take. Kept as it is, it is a quiet one; normalised, the
    // stored take is judged as `lexivo check` judges the file.
    void nearSilentTakeIsJudgedAsStored_data()
    {
        QTest::addColumn<bool>("normalize");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("kept as it is") << false << "quiet";
        QTest::newRow("normalised") << true << "ok";
    }
    void nearSilentTakeIsJudgedAsStored()
    {
        QFETCH(bool, normalize);
        QFETCH(QString, verdict);
        // -50 dBFS is 10 to the power -50/20, which is about 0.00316.
        m_capture->signal = SignalFiles::ToneBetweenSilence({16, 1, 44100}, 0.2, 0.5, 0.00316);
        RecordingSettings settings;
        settings.normalize = normalize;

        const TakeRecorder::Outcome outcome = RecordOnce(QStringLiteral("тихо"), settings);

        QCOMPARE(outcome.kind, Kind::Stored);
        QCOMPARE(TakesFolderEntries(), QStringList{"тихо.wav"});
        // The file is judged again on its own, so the verdict given after recording must match
        // what is found in the stored take, not in the raw recording.
        const TakeCheckResult checked = CheckTakeFile(outcome.takePath);
        QCOMPARE(outcome.check.verdict, checked.verdict);
        QCOMPARE(outcome.check.problem, checked.problem);
        QCOMPARE(outcome.check.verdict, verdict);
    }

    void discardWritesNothing()
    {
        const QString earlier = m_paths.recordDir + QStringLiteral("/кот.wav");
        QFile file(earlier);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier take");
        file.close();
        // With nothing being recorded, a discard is ignored and must not reach the capture.
        QCOMPARE(m_recorder->discard().kind, Kind::Ignored);
        QVERIFY(m_capture->calls.isEmpty());
        QCOMPARE(m_recorder->toggle(QStringLiteral("кот"), {}, m_paths).kind, Kind::Started);
        // The spy is made after the start, so it sees only the change that ends the recording.
        QSignalSpy changes(m_recorder.get(), &TakeRecorder::recordingChanged);

        QCOMPARE(m_recorder->discard().kind, Kind::Discarded);

        QCOMPARE(changes.size(), 1);
        QVERIFY(!m_recorder->isRecording());
        // The capture is told to abandon the take rather than finish it, so no sound file is asked
        // for.
        QCOMPARE(m_capture->calls.last(), QStringLiteral("AbandonTake"));
        QVERIFY(!m_capture->isRecording());
        QCOMPARE(ReadAll(earlier), QByteArray("earlier take"));
        QCOMPARE(TakesFolderEntries(), QStringList{"кот.wav"});
        // The next F2 starts a new recording.
        QCOMPARE(m_recorder->toggle(QStringLiteral("кот"), {}, m_paths).kind, Kind::Started);
    }

    void storedTakeIsChecked_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("toneSeconds");
        QTest::addColumn<QString>("verdict");
        // A level of 2.0 is twice full scale, so the tops of the tone are cut off. Normalising
        // afterwards must not hide that.
        QTest::newRow("clipped, then normalised") << 2.0 << 0.5 << "clipped";
        // 0.015 is about -36 dBFS, which would be quiet, but the verdict is on the normalised take
        // and is therefore good.
        QTest::newRow("quiet, then normalised") << 0.015 << 0.5 << "ok";
        // SoX's trim keeps sound that lasts 0.1 s; under 0.15 s is short.
        QTest::newRow("short") << 0.5 << 0.12 << "short";
        QTest::newRow("good") << 0.5 << 0.5 << "ok";
    }
    void storedTakeIsChecked()
    {
        QFETCH(double, level);
        QFETCH(double, toneSeconds);
        QFETCH(QString, verdict);
        m_capture->signal =
            SignalFiles::ToneBetweenSilence({16, 1, 44100}, 0.3, toneSeconds, level);
        RecordingSettings settings;
        settings.deleteSilence = settings.normalize = true;
        const TakeRecorder::Outcome outcome = RecordOnce(QStringLiteral("ба"), settings);
        QCOMPARE(outcome.kind, Kind::Stored);
        // The check names the file without its folder.
        QCOMPARE(outcome.check.file, QStringLiteral("ба.wav"));
        QCOMPARE(outcome.check.verdict, verdict);
        QCOMPARE(CheckTakeFile(outcome.takePath).verdict, verdict);
        // Trimmed and normalised: the stored take itself starts with sound and peaks at full scale.
        QVERIFY(outcome.check.leadingSilenceS < 0.01);
        // -0.5 dBFS is about 0.94 of full scale.
        QVERIFY(outcome.check.peakDbfs > -0.5);
    }

private:
    // What the window would show of an outcome: its notes, then its reason.
    static QStringList Told(const TakeRecorder::Outcome &outcome)
    {
        // An empty reason is left out, so the number of entries equals the number of messages and
        // tests can compare sizes.
        return outcome.reason.isEmpty() ? outcome.notes
                                        : outcome.notes + QStringList{outcome.reason};
    }

    // Starts and ends one recording. If the start fails, its outcome is returned at once, since a
    // second toggle would try to start again instead of stopping.
    TakeRecorder::Outcome RecordOnce(const QString &word, const RecordingSettings &settings)
    {
        const TakeRecorder::Outcome started = m_recorder->toggle(word, settings, m_paths);
        if (started.kind != Kind::Started)
            return started;
        return m_recorder->toggle(word, settings, m_paths);
    }

    // A profile made by SoX from low noise, as the noise model window does.
    void MakeNoiseProfile()
    {
        // Kept beside the takes folder and not in it, so the listings compared by the tests do not
        // include it.
        const QString noise = m_root->filePath(QStringLiteral("noise.wav"));
        ExternalCommand make(m_sox);
        make.word(QStringLiteral("-n")).word(QStringLiteral("-r")).word(QStringLiteral("44100"));
        make.quoted(noise);
        for (const char *piece : {"synth", "1", "whitenoise", "vol", "0.01"})
            make.word(QString::fromLatin1(piece));
        // A failed QVERIFY in a helper marks the test as failed but returns only from the helper;
        // the calling test goes on.
        QVERIFY(RunAndWait(make, m_paths.programDir).succeeded());
        // The noiseprof effect analyses its input and writes the profile to the path that follows,
        // so the sound output is discarded with -n.
        ExternalCommand profile(m_sox);
        profile.quoted(noise).word(QStringLiteral("-n")).word(QStringLiteral("noiseprof"));
        profile.quoted(NoiseProfilePath(m_paths.programDir));
        QVERIFY(RunAndWait(profile, m_paths.programDir).succeeded());
    }

    // Everything in the takes folder, hidden entries included.
    QStringList TakesFolderEntries() const
    {
        // Work folders begin with a dot and would be missed without the Hidden flag. Sorting by
        // name gives a fixed order to compare.
        return QDir(m_paths.recordDir)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QString m_sox;
    std::unique_ptr<QTemporaryDir> m_root;
    // Tests change this freely, for example to break the SoX path or move the takes folder; init()
    // sets it afresh.
    RecorderPaths m_paths;
    std::unique_ptr<FakeSoundCapture> m_capture;
    std::unique_ptr<FakeSoundPlayback> m_playback;
    QStringList m_confirmed; // command lines shown before their steps ran
    // Holds references to the two fakes and is declared after them, so when the test object is
    // destroyed the recorder goes first.
    std::unique_ptr<TakeRecorder> m_recorder;
};

QTEST_GUILESS_MAIN(TestTakeRecorder)
#include "tst_takerecorder.moc"
