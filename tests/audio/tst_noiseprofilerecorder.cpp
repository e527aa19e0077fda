/*
 * Runs NoiseProfileRecorder from start() to its finished signal, with noise from a fake capture
 * and the real SoX. start() reports early failures through its return value and error text; once
 * it has succeeded, the outcome arrives only with finished, as a flag and a message, so the tests
 * wait in the event loop. After that they check the program folder: a success leaves the profile
 * and its side file, a failure leaves whatever was there before.
 */
#include "FakeSoundCapture.h"
#include "NoiseProfileFormat.h"
#include "NoiseProfileRecorder.h"
#include "RecordingSettings.h"
#include "TestSox.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

namespace
{

// generateDouble() gives 0 to just under 1, which is spread to -level..level. The fixed seed makes
// the same noise in each run.
std::vector<float> Noise(int frames, double level, quint32 seed)
{
    QRandomGenerator random(seed);
    std::vector<float> samples(static_cast<size_t>(frames));
    for (float &sample : samples)
        sample = float(level * (random.generateDouble() * 2 - 1));
    return samples;
}

// A file that cannot be opened gives an empty array, just like an empty file, so the tests also
// check for content.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The noise model with a fake capture and the real SoX.
class TestNoiseProfileRecorder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_sox = TestSox::Path();
        m_capture = std::make_unique<FakeSoundCapture>();
        m_capture->signal = Noise(44100, 0.02, 7);
        // The SoX path is asked for through a function, so a test can still change m_sox after the
        // recorder has been made.
        m_recorder = std::make_unique<NoiseProfileRecorder>(*m_capture, [this] { return m_sox; });
        m_recorder->setTickInterval(20);
    }

    void makesTheProfile_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::newRow("16 mono 44100") << 16 << 1 << 44100;
        QTest::newRow("24 stereo 96000") << 24 << 2 << 96000;
        QTest::newRow("32 mono 32000") << 32 << 1 << 32000;
    }
    void makesTheProfile()
    {
        QFETCH(int, bits);
        QFETCH(int, channels);
        QFETCH(int, rate);
        // Both spies are connected before start(), so that signals emitted inside it are caught
        // too.
        QSignalSpy countdown(m_recorder.get(), &NoiseProfileRecorder::countdownChanged);
        QSignalSpy finished(m_recorder.get(), &NoiseProfileRecorder::finished);

        QVERIFY(m_recorder->start({bits, channels, rate}, m_dir->path(), nullptr));
        QVERIFY(m_recorder->isRecording());
        QVERIFY(finished.wait(10000));

        QCOMPARE(finished.first().at(0).toBool(), true);
        QCOMPARE(finished.first().at(1).toString(), QStringLiteral("Модель шума создана"));
        QStringList shown;
        for (const QList<QVariant> &change : countdown)
            shown << change.first().toString();
        // The last, empty text clears the display after the 0.
        QCOMPARE(shown, (QStringList{"3", "2", "1", "0", ""}));
        QCOMPARE(m_capture->openedFormat, (WavFormat{bits, channels, rate}));
        QVERIFY(ReadAll(NoiseProfilePath(m_dir->path())).startsWith("Channel 0:"));
        // Beside the profile, the format it was recorded in.
        QCOMPARE(ProgramDirEntries(), (QStringList{"noiseprof.dat", "noiseprof.ini"}));
        const auto kept = NoiseProfileFormat::Read(m_dir->path());
        QVERIFY(kept);
        QCOMPARE(kept->channels, channels);
        QCOMPARE(kept->bits, bits);
        QCOMPARE(kept->rate, rate);
        QVERIFY(!m_recorder->isRecording());
    }

    void secondStartIsIgnored()
    {
        QSignalSpy finished(m_recorder.get(), &NoiseProfileRecorder::finished);
        // Empty braces stand for the default WavFormat.
        QVERIFY(m_recorder->start({}, m_dir->path(), nullptr));
        QString error;
        QVERIFY(!m_recorder->start({}, m_dir->path(), &error));
        // An ignored start returns false without a text, which sets it apart from a real failure:
        // there is nothing to show the user.
        QVERIFY(error.isEmpty());
        QCOMPARE(m_capture->calls.filter(QStringLiteral("StartTake ")).size(), 1);
        // The refused second call must not disturb the first recording, which still finishes, and
        // only once.
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.size(), 1);
    }

    void runningTwiceReplacesTheProfile()
    {
        QSignalSpy finished(m_recorder.get(), &NoiseProfileRecorder::finished);
        QVERIFY(m_recorder->start({}, m_dir->path(), nullptr));
        QVERIFY(finished.wait(10000));
        const QByteArray first = ReadAll(NoiseProfilePath(m_dir->path()));
        // Ten times louder and with another seed, so that the second profile is bound to differ
        // from the first.
        m_capture->signal = Noise(44100, 0.2, 8);
        QVERIFY(m_recorder->start({}, m_dir->path(), nullptr));
        // The spy already holds the first signal; wait() returns only when a new one arrives.
        QVERIFY(finished.wait(10000));
        const QByteArray second = ReadAll(NoiseProfilePath(m_dir->path()));
        QVERIFY(!second.isEmpty());
        QVERIFY(first != second);
    }

    void failedSoxKeepsTheOlderProfile_data()
    {
        QTest::addColumn<QString>("soxPath");
        QTest::newRow("empty") << QString();
        QTest::newRow("wrong") << QStringLiteral("/no/such/sox");
    }
    void failedSoxKeepsTheOlderProfile()
    {
        QFETCH(QString, soxPath);
        // Neither path can be run, yet start() below succeeds: the recording itself needs no SoX,
        // and the failure shows up at the end.
        m_sox = soxPath;
        QFile older(NoiseProfilePath(m_dir->path()));
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older profile");
        older.close();
        QSignalSpy finished(m_recorder.get(), &NoiseProfileRecorder::finished);

        QVERIFY(m_recorder->start({}, m_dir->path(), nullptr));
        QVERIFY(finished.wait(10000));

        QCOMPARE(finished.first().at(0).toBool(), false);
        QVERIFY(finished.first().at(1).toString().startsWith(
            QStringLiteral("Модель шума не создана: ")));
        // The new profile may replace the old one only after SoX has succeeded; these bytes show
        // that it was not touched.
        QCOMPARE(ReadAll(NoiseProfilePath(m_dir->path())), QByteArray("older profile"));
        // No side file either: it would describe a recording that does not belong to the older
        // profile.
        QCOMPARE(ProgramDirEntries(), QStringList{"noiseprof.dat"});
    }

    void nothingRecordedWhenStartFails_data()
    {
        QTest::addColumn<bool>("missingFolder");
        QTest::addColumn<QString>("startError");
        QTest::addColumn<QString>("message");
        // FOLDER stands for the temporary path, which is known only when the test runs. The end of
        // the message is the system's own error text.
        QTest::newRow("no program folder")
            << true << QString()
            << "Не могу открыть рабочий файл!\n\"FOLDER/.lexivo-noise-XXXXXX\": No such file or "
               "directory";
        QTest::newRow("no input device") << false << "Нет устройства записи"
                                         << "Нет устройства записи";
    }
    void nothingRecordedWhenStartFails()
    {
        QFETCH(bool, missingFolder);
        QFETCH(QString, startError);
        QFETCH(QString, message);
        m_capture->startError = startError;
        // The folder "gone" is never created, so making the work folder inside it fails.
        const QString folder =
            missingFolder ? m_dir->filePath(QStringLiteral("gone")) : m_dir->path();

        QString error;
        QVERIFY(!m_recorder->start({}, folder, &error));

        QVERIFY(!m_recorder->isRecording());
        // replace() changes the string it is called on, so it works on a copy of the expected
        // message.
        QCOMPARE(error, QString(message).replace("FOLDER", folder));
        // Looks at the existing parent folder in both rows: the missing folder must not have been
        // created, and without an input device no work folder may be left over.
        QVERIFY(ProgramDirEntries().isEmpty());
    }

private:
    QStringList ProgramDirEntries() const
    {
        // Hidden entries are included because the work folder's name begins with a dot. QDir sorts
        // by name by default, which the list comparisons rely on.
        return QDir(m_dir->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_sox;
    std::unique_ptr<FakeSoundCapture> m_capture;
    std::unique_ptr<NoiseProfileRecorder> m_recorder;
};

QTEST_GUILESS_MAIN(TestNoiseProfileRecorder)
#include "tst_noiseprofilerecorder.moc"
