#include "FakeSoundCapture.h"
#include "FakeSoundPlayback.h"
#include "FakeUserDialogs.h"
#include "SignalFiles.h"
#include "TakeHistory.h"
#include "TakeInfo.h"
#include "TakeRecorder.h"
#include "TakeReprocessor.h"
#include "TakeUndoStack.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

namespace
{

const WavFormat Mono16{16, 1, 44100};
const QStringList Words{QStringLiteral("мама"), QStringLiteral("дом"), QStringLiteral("кот")};

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double Seconds(const QString &path)
{
    const auto info = TakeInfo::Read(path);
    return info ? info->seconds() : -1;
}

} // namespace

// Cleaning takes again from their raw captures with another chain: the
// takes change, the earlier ones become versions, and one undo brings them
// all back.
class TestReprocess : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_takes = m_dir->filePath(QStringLiteral("takes"));
        QVERIFY(QDir().mkpath(m_takes));
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("program"))));
        m_sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
        QVERIFY(!m_sox.isEmpty());
        FakeSoundCapture capture;
        capture.signal = SignalFiles::ToneBetweenSilence(Mono16, 0.3, 1.0, 0.4);
        FakeSoundPlayback playback;
        FakeUserDialogs dialogs;
        TakeRecorder recorder(capture, playback, dialogs);
        recorder.setStore(&m_undo);
        for (const QString &word : Words) {
            recorder.toggle(word, RecordingSettings(), paths());
            QCOMPARE(recorder.toggle(word, RecordingSettings(), paths()).kind,
                     TakeRecorder::Outcome::Kind::Stored);
        }
        m_undo = TakeUndoStack();
    }

    void fasterTempoShortensTakesAndIsUndone()
    {
        QMap<QString, QByteArray> before;
        for (const QString &word : Words)
            before[word] = ReadAll(take(word));
        RecordingSettings faster;
        faster.tempo.checked = true;
        faster.tempo.bar.position = 10;
        TakeReprocessor reprocessor(faster, paths(), m_undo);
        reprocessor.setJobs(2);
        QSignalSpy finished(&reprocessor, &TakeReprocessor::finished);
        reprocessor.start({});
        QVERIFY(finished.wait(60000));
        QCOMPARE(reprocessor.summary().done, 3);
        QVERIFY(reprocessor.summary().failed.isEmpty());
        for (const QString &word : Words) {
            QVERIFY2(Seconds(take(word)) < 1.6 / 1.5 + 0.05, qPrintable(word));
            QCOMPARE(TakeHistory(m_takes).versions(word).size(), 1);
            QVERIFY(TakeHistory(m_takes).versions(word)[0].hasRaw);
        }
        QString error;
        QVERIFY2(m_undo.undo(&error), qPrintable(error));
        for (const QString &word : Words)
            QCOMPARE(ReadAll(take(word)), before[word]);
        QVERIFY(!m_undo.canUndo());
    }

    // Takes recorded before raw captures were kept are named, not lost.
    void takeWithoutRawIsReported()
    {
        QFile old(m_takes + QStringLiteral("/старое.wav"));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        TakeReprocessor reprocessor(RecordingSettings(), paths(), m_undo);
        QSignalSpy finished(&reprocessor, &TakeReprocessor::finished);
        reprocessor.start({QStringLiteral("старое"), QStringLiteral("дом")});
        QVERIFY(finished.count() == 1 || finished.wait(60000));
        QCOMPARE(reprocessor.summary().withoutRaw, QStringList{QStringLiteral("старое")});
        QCOMPARE(reprocessor.summary().done, 1);
        QCOMPARE(ReadAll(old.fileName()), QByteArray("old"));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::newRow("all takes, faster")
            << QStringList{"--settings", "@ini", "--jobs", "2", "@"} << 0;
        QTest::newRow("one word") << QStringList{"--settings", "@ini", "@", "дом"} << 0;
        QTest::newRow("word without take") << QStringList{"--settings", "@ini", "@", "нет"} << 1;
        QTest::newRow("no folder") << QStringList{"--settings", "@ini"} << 2;
        QTest::newRow("bad jobs") << QStringList{"--jobs", "0", "@"} << 2;
        QTest::newRow("missing settings")
            << QStringList{"--settings", "/nonexistent.ini", "@"} << 2;
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        const QString ini = m_dir->filePath(QStringLiteral("program/Lexivo.ini"));
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Effects]\nTempo=1\nTempoValue=1.5\n[Utilities]\nSOX=" + m_sox.toUtf8() + "\n");
        file.close();
        arguments.replaceInStrings(QStringLiteral("@ini"), ini);
        arguments.replaceInStrings(QStringLiteral("@"), m_takes);
        const double before = Seconds(take(QStringLiteral("дом")));
        QProcess lexivo;
        lexivo.start(QStringLiteral(LEXIVO_EXECUTABLE),
                     QStringList{QStringLiteral("reprocess")} + arguments);
        QVERIFY(lexivo.waitForFinished(120000));
        QCOMPARE(lexivo.exitCode(), status);
        if (status == 0)
            QVERIFY2(Seconds(take(QStringLiteral("дом"))) < before * 0.8,
                     lexivo.readAllStandardError().constData());
        else
            QVERIFY(!lexivo.readAllStandardError().isEmpty());
    }

private:
    RecorderPaths paths() const
    {
        return {m_takes, m_dir->filePath(QStringLiteral("program")), m_sox};
    }
    QString take(const QString &word) const { return m_takes + '/' + word + ".wav"; }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_takes;
    QString m_sox;
    TakeUndoStack m_undo;
};

QTEST_GUILESS_MAIN(TestReprocess)
#include "tst_reprocess.moc"
