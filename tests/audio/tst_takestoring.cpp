#include "FakeSoundCapture.h"
#include "FakeSoundPlayback.h"
#include "FakeUserDialogs.h"
#include "FaultySox.h"
#include "LeftoverRecording.h"
#include "LeftoverRecordingOffer.h"
#include "SignalFiles.h"
#include "SmallDisk.h"
#include "SoxOutputCheck.h"
#include "TakeRecorder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

namespace
{

using Kind = TakeRecorder::Outcome::Kind;
using Fault = FaultySox::Fault;

const WavFormat Format{16, 1, 44100};
const QByteArray EarlierTake = "earlier take";

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The file a message says the new recording was left in.
QString LeftRecording(const QString &message)
{
    static const QRegularExpression path(QStringLiteral("в файле (\\S+temp\\.wav)"));
    return path.match(message).captured(1);
}

} // namespace

Q_DECLARE_METATYPE(FaultySox::Fault)

// Storing a take when SoX or the disk fails: an earlier take of the word is
// never replaced by a damaged or half-processed one, the user is told why, and
// the new recording is not lost.
class TestTakeStoring : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
        QVERIFY2(!m_sox.isEmpty(), "sox must be installed");
    }

    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QDir(m_root->path()).mkpath(QStringLiteral("takes"));
        QDir(m_root->path()).mkpath(QStringLiteral("program"));
        m_paths = {m_root->filePath(QStringLiteral("takes")),
                   m_root->filePath(QStringLiteral("program")), m_sox};
        m_capture = std::make_unique<FakeSoundCapture>();
        m_capture->signal = SignalFiles::ToneBetweenSilence(Format, 0.4, 1.5, 0.25);
        m_recorder = std::make_unique<TakeRecorder>(*m_capture, m_playback);
    }

    // Silence trim (two runs) and normalisation: three SoX calls, one of
    // which misbehaves.
    void faultySox_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("call");
        QTest::addColumn<bool>("earlier");
        QTest::addColumn<QString>("cause");
        QTest::newRow("status 2 at call 1, earlier take")
            << Fault::ExitStatus << 1 << true << "с кодом 2";
        QTest::newRow("FAIL line at call 3, earlier take")
            << Fault::FailLine << 3 << true << "SoX сообщила об ошибке";
        QTest::newRow("killed at call 2, earlier take") << Fault::Kill << 2 << true << "аварийно";
        QTest::newRow("FAIL line at call 3, first take")
            << Fault::FailLine << 3 << false << "SoX сообщила об ошибке";
        QTest::newRow("status 2 at call 1, first take")
            << Fault::ExitStatus << 1 << false << "с кодом 2";
    }
    void faultySox()
    {
        QFETCH(Fault, fault);
        QFETCH(int, call);
        QFETCH(bool, earlier);
        QFETCH(QString, cause);
        const FaultySox faulty(m_root->path(), m_sox, call, fault);
        m_paths.soxPath = faulty.path();
        const QString target = m_paths.recordDir + QStringLiteral("/кот.wav");
        if (earlier)
            QVERIFY(Write(target, EarlierTake));
        RecordingSettings settings;
        settings.deleteSilence = settings.normalize = true;

        const TakeRecorder::Outcome outcome = RecordOnce(QStringLiteral("кот"), settings);

        QCOMPARE(faulty.calls(), 3);
        QCOMPARE(Told(outcome).size(), 1);
        const QString message = Told(outcome).first();
        QVERIFY2(message.contains(cause), qPrintable(message));
        QCOMPARE(outcome.failedSteps.size(), 1);
        if (earlier) {
            QCOMPARE(outcome.kind, Kind::NotStored);
            QCOMPARE(ReadAll(target), EarlierTake);
            QVERIFY2(message.contains(QStringLiteral("Прежняя запись ") + target),
                     qPrintable(message));
            const QString left = LeftRecording(message);
            QVERIFY2(SoxOutputCheck::DecodedSeconds(left).value_or(0) > 1.4, qPrintable(message));
            // Kept on purpose, so the next start does not take it for a crash's
            // leftover and offer it in place of the earlier take.
            FakeUserDialogs nextStart;
            QVERIFY(OfferLeftoverRecordings(nextStart, nullptr, m_paths.recordDir).isEmpty());
            QVERIFY(nextStart.questions.isEmpty());
            QCOMPARE(ReadAll(target), EarlierTake);
            QVERIFY(QFileInfo::exists(left));
        } else {
            // Nothing to protect: the recording is stored, without the failed step.
            QCOMPARE(outcome.kind, Kind::Stored);
            QVERIFY(SoxOutputCheck::DecodedSeconds(target).value_or(0) > 1.4);
        }
    }

    // The issue seen in the field: normalisation onto a nearly full disk. SoX
    // ends with status 0 after writing part of the take.
    void fullDiskDuringSox()
    {
        SmallDisk disk(1024 * 1024);
        LEXIVO_REQUIRE_SMALL_DISK(disk);
        m_paths.recordDir = disk.path();
        const QString target = disk.filePath(QStringLiteral("кот.wav"));
        QVERIFY(Write(target, EarlierTake));
        // Room for the recording (about 170 kB) but not for a second copy.
        QVERIFY(disk.fillLeaving(260 * 1024));
        RecordingSettings settings;
        settings.normalize = true;

        const TakeRecorder::Outcome outcome = RecordOnce(QStringLiteral("кот"), settings);

        QCOMPARE(outcome.kind, Kind::NotStored);
        QCOMPARE(ReadAll(target), EarlierTake);
        QCOMPARE(Told(outcome).size(), 1);
        const QString message = Told(outcome).first();
        QVERIFY2(message.contains(QStringLiteral("No space left on device")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("Нормировка сигнала")), qPrintable(message));
        QVERIFY(SoxOutputCheck::DecodedSeconds(LeftRecording(message)).value_or(0) > 2.2);
    }

    // The recording itself cannot be written: nothing to store, nothing replaced.
    void fullDiskDuringCapture()
    {
        SmallDisk disk(256 * 1024);
        LEXIVO_REQUIRE_SMALL_DISK(disk);
        m_paths.recordDir = disk.path();
        const QString target = disk.filePath(QStringLiteral("кот.wav"));
        QVERIFY(Write(target, EarlierTake));
        QVERIFY(disk.fillLeaving(64 * 1024));

        const TakeRecorder::Outcome outcome = RecordOnce(QStringLiteral("кот"), {});

        QCOMPARE(outcome.kind, Kind::NotStored);
        QCOMPARE(ReadAll(target), EarlierTake);
        QCOMPARE(Told(outcome).size(), 1);
        QVERIFY(!m_recorder->isRecording());
    }

    // The final renaming fails (here the word's name is taken by a folder): the
    // folder stays, the recording is kept, the user is told the path and why.
    void finalRenameFails()
    {
        const QString target = m_paths.recordDir + QStringLiteral("/кот.wav");
        QVERIFY(QDir().mkpath(target + QStringLiteral("/inside")));

        const TakeRecorder::Outcome outcome = RecordOnce(QStringLiteral("кот"), {});

        QCOMPARE(outcome.kind, Kind::NotStored);
        QVERIFY(QFileInfo(target + QStringLiteral("/inside")).isDir());
        QCOMPARE(Told(outcome).size(), 1);
        const QString message = Told(outcome).first();
        QVERIFY2(message.startsWith(QStringLiteral("Не могу сохранить запись в файл ") + target +
                                    QStringLiteral(": ")),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("Запись осталась в файле ")), qPrintable(message));
    }

private:
    // What the window would show of an outcome: its notes, then its reason.
    static QStringList Told(const TakeRecorder::Outcome &outcome)
    {
        return outcome.reason.isEmpty() ? outcome.notes
                                        : outcome.notes + QStringList{outcome.reason};
    }

    TakeRecorder::Outcome RecordOnce(const QString &word, const RecordingSettings &settings)
    {
        const TakeRecorder::Outcome started = m_recorder->toggle(word, settings, m_paths);
        if (started.kind != Kind::Started)
            return started;
        return m_recorder->toggle(word, settings, m_paths);
    }

    QString m_sox;
    std::unique_ptr<QTemporaryDir> m_root;
    RecorderPaths m_paths;
    std::unique_ptr<FakeSoundCapture> m_capture;
    FakeSoundPlayback m_playback;
    std::unique_ptr<TakeRecorder> m_recorder;
};

QTEST_GUILESS_MAIN(TestTakeStoring)
#include "tst_takestoring.moc"
