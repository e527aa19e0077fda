/*
 * Drives a TakeRecorder built on the real capture and playback classes in a process whose
 * PulseAudio client has nothing to connect to. main() prepares that environment first, then runs
 * the one test, which issues a single toggle and checks that it is refused with a message for the
 * user and leaves nothing behind.
 */
#include "FakeUserDialogs.h"
#include "QtSoundCapture.h"
#include "QtSoundPlayback.h"
#include "TakeRecorder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

// The real player on a machine without any sound server: the first F2 says
// so and recording does not start.
class TestNoSoundDevice : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstRecordCommandTellsWhy()
    {
        QTemporaryDir dir;
        QtSoundCapture capture;
        QtSoundPlayback playback;
        TakeRecorder recorder(capture, playback);
        QSignalSpy changes(&recorder, &TakeRecorder::recordingChanged);
        const RecorderPaths paths{dir.path(), dir.path(), QStringLiteral("sox")};

        const TakeRecorder::Outcome outcome = recorder.toggle(QStringLiteral("слово"), {}, paths);

        QCOMPARE(outcome.kind, TakeRecorder::Outcome::Kind::NotStarted);
        QVERIFY(!recorder.isRecording());
        // Not even a true followed by a false: a refused start emits no signal at all.
        QCOMPARE(changes.size(), 0);
        QCOMPARE(outcome.reason,
                 QStringLiteral("Нет устройства записи звука: подключите микрофон."));
        QVERIFY(!capture.isRecording());
        // Hidden entries count as well, so a temporary file left under a dot name fails the test.
        QVERIFY(QDir(dir.path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    }
};

int main(int argc, char **argv)
{
    // No server to reach, and none started on demand.
    QTemporaryDir config;
    const QString clientConfig = config.filePath(QStringLiteral("client.conf"));
    QFile file(clientConfig);
    if (file.open(QIODevice::WriteOnly))
        file.write("autospawn = no\n");
    file.close();
    // The PulseAudio client takes both variables from the environment, so they are set before any
    // audio object exists.
    qputenv("PULSE_CLIENTCONFIG", QFile::encodeName(clientConfig));
    qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(config.filePath("none")));
    QCoreApplication application(argc, argv);
    TestNoSoundDevice test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_nosounddevice.moc"
