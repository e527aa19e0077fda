#include "FakeSoundCapture.h"
#include "FakeSoundPlayback.h"
#include "FakeUserDialogs.h"
#include "Loudness.h"
#include "SharedHelpers.h"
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

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

RecordingSettings Faster()
{
    RecordingSettings faster;
    faster.tempo.checked = true;
    faster.tempo.bar.position = 10;
    return faster;
}

// A SoX that cleans the first take it is given, and holds the first run of
// any other take at a named pipe until it is killed: a run stopped halfway,
// with exactly one take done.
class HoldingSox
{
public:
    HoldingSox(const QString &folder, const QString &realSox)
        : m_path(JoinPath(folder, QStringLiteral("holding-sox"))),
          m_held(JoinPath(folder, QStringLiteral("held"))),
          m_gate(JoinPath(folder, QStringLiteral("gate")))
    {
        const QString first = JoinPath(folder, QStringLiteral("first"));
        QFile script(m_path);
        if (!script.open(QIODevice::WriteOnly) ||
            ::mkfifo(QFile::encodeName(m_gate).constData(), 0600) != 0)
            qFatal("cannot write the SoX stand-in in %s", qPrintable(folder));
        script.write(QStringLiteral("#!/bin/bash\n"
                                    "for a in \"$@\"; do case \"$a\" in */.reclean-*) "
                                    "work=\"${a%/*}\";; esac; done\n"
                                    "[ -e '%1' ] || echo \"$work\" > '%1'\n"
                                    "if [ \"$work\" != \"$(cat '%1')\" ]; then\n"
                                    "  touch '%2'\n"
                                    "  read -r _ < '%3'\n"
                                    "  exit 1\n"
                                    "fi\n"
                                    "exec '%4' \"$@\"\n")
                         .arg(first, m_held, m_gate, realSox)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Lets a run go that a failed test left held.
    ~HoldingSox()
    {
        const int gate = ::open(QFile::encodeName(m_gate).constData(), O_WRONLY | O_NONBLOCK);
        if (gate >= 0) {
            static_cast<void>(::write(gate, "\n", 1));
            ::close(gate);
        }
    }
    HoldingSox(const HoldingSox &) = delete;
    HoldingSox &operator=(const HoldingSox &) = delete;

    const QString &path() const { return m_path; }
    bool holding() const { return QFile::exists(m_held); }

private:
    QString m_path;
    QString m_held;
    QString m_gate;
};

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
        const QMap<QString, QByteArray> before = takes();
        TakeReprocessor reprocessor(Faster(), paths(), m_undo);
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

    // Takes recorded at three levels, re-cleaned with the loudness step: every
    // take at the target, a take that would clip named, and one undo for all.
    void loudnessLevelsTheCollectionAndIsUndoneAtOnce()
    {
        FakeSoundCapture capture;
        FakeSoundPlayback playback;
        FakeUserDialogs dialogs;
        TakeRecorder recorder(capture, playback, dialogs);
        recorder.setStore(&m_undo);
        const QStringList levelled{QStringLiteral("тихо"), QStringLiteral("громко"),
                                   QStringLiteral("щелчок")};
        const double levels[] = {0.03, 0.8, 0.01};
        for (int i = 0; i < levelled.size(); ++i) {
            capture.signal = SignalFiles::ToneBetweenSilence(Mono16, 0.3, 1.0, levels[i]);
            if (levelled[i] == QStringLiteral("щелчок"))
                capture.signal[size_t(0.5 * Mono16.rate)] = 0.9f;
            recorder.toggle(levelled[i], RecordingSettings(), paths());
            QCOMPARE(recorder.toggle(levelled[i], RecordingSettings(), paths()).kind,
                     TakeRecorder::Outcome::Kind::Stored);
        }
        m_undo = TakeUndoStack();
        const QMap<QString, QByteArray> before = takes();
        RecordingSettings level;
        level.levelLoudness = true;
        level.loudnessTargetLufs = -24;
        TakeReprocessor reprocessor(level, paths(), m_undo);
        reprocessor.setJobs(2);
        QSignalSpy finished(&reprocessor, &TakeReprocessor::finished);
        reprocessor.start(levelled);
        QVERIFY(finished.wait(60000));
        QCOMPARE(reprocessor.summary().done, 3);
        QVERIFY(reprocessor.summary().failed.isEmpty());
        for (const QString &word : levelled.mid(0, 2)) {
            const LoudnessMeasure measure = MeasureLoudness(take(word));
            QVERIFY2(std::fabs(measure.integratedLufs + 24) <= 0.1,
                     qPrintable(word + QString::number(measure.integratedLufs)));
        }
        QVERIFY(MeasureLoudness(take(QStringLiteral("щелчок"))).truePeakDbtp <=
                LoudnessPeakLimitDbtp);
        QCOMPARE(reprocessor.summary().notes.size(), 1);
        QVERIFY(reprocessor.summary().notes.first().startsWith(QStringLiteral("щелчок: ")));
        QString error;
        QVERIFY2(m_undo.undo(&error), qPrintable(error));
        QCOMPARE(takes(), before);
        QVERIFY(!m_undo.canUndo());
    }

    // A stop keeps the take already replaced, as one undo step, and leaves the
    // take under way and the one not begun as they were.
    void stopKeepsTheTakesDoneAndLeavesTheRest()
    {
        const QMap<QString, QByteArray> before = takes();
        const HoldingSox sox(m_dir->path(), m_sox);
        RecorderPaths held = paths();
        held.soxPath = sox.path();
        TakeReprocessor reprocessor(Faster(), held, m_undo);
        reprocessor.setJobs(1);
        QSignalSpy progress(&reprocessor, &TakeReprocessor::progress);
        QSignalSpy finished(&reprocessor, &TakeReprocessor::finished);
        reprocessor.start({});
        QTRY_VERIFY_WITH_TIMEOUT(sox.holding() && progress.count() == 1, 60000);
        reprocessor.stop();
        reprocessor.stop();
        QCOMPARE(finished.count(), 1);
        const TakeReprocessor::Summary &summary = reprocessor.summary();
        QCOMPARE(summary.done, 1);
        QVERIFY(summary.failed.isEmpty());
        QCOMPARE(summary.stopped.size(), 2);
        QStringList recleaned;
        checkHalfway(before, recleaned);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(recleaned.size(), 1);
        QVERIFY(!summary.stopped.contains(recleaned[0]));
        QString error;
        QVERIFY2(m_undo.undo(&error), qPrintable(error));
        QCOMPARE(takes(), before);
        QVERIFY(!m_undo.canUndo());
    }

    void interruptedCommandLine_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }

    // Ctrl+C stops `lexivo reprocess` as the window's stop does: the take
    // done stays done, and `lexivo restore` brings the earlier one back.
    void interruptedCommandLine()
    {
        QFETCH(int, signal);
        const QMap<QString, QByteArray> before = takes();
        const HoldingSox sox(m_dir->path(), m_sox);
        QProcess lexivo;
        lexivo.start(QStringLiteral(LEXIVO_EXECUTABLE),
                     {QStringLiteral("reprocess"), QStringLiteral("--settings"),
                      writeIni(sox.path()), QStringLiteral("--jobs"), QStringLiteral("1"),
                      m_takes});
        QVERIFY(lexivo.waitForStarted());
        // The version appears last as a take is replaced.
        QTRY_VERIFY_WITH_TIMEOUT(sox.holding() && versionFolders() == 1, 60000);
        QCOMPARE(::kill(pid_t(lexivo.processId()), signal), 0);
        QVERIFY(lexivo.waitForFinished(60000));
        QCOMPARE(lexivo.exitStatus(), QProcess::NormalExit);
        const QByteArray err = lexivo.readAllStandardError();
        QCOMPARE(lexivo.exitCode(), 128 + signal);
        QVERIFY2(err.contains("Прервано: обработано заново 1, оставлено как было 2"),
                 err.constData());
        QStringList recleaned;
        checkHalfway(before, recleaned);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(recleaned.size(), 1);
        QProcess restore;
        restore.start(QStringLiteral(LEXIVO_EXECUTABLE),
                      {QStringLiteral("restore"), m_takes, recleaned[0]});
        QVERIFY(restore.waitForFinished(60000));
        QCOMPARE(restore.exitCode(), 0);
        QCOMPARE(takes(), before);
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
        const QString ini = writeIni(m_sox);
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
    // The program's settings file with a faster tempo, run by `sox`.
    QString writeIni(const QString &sox) const
    {
        const QString ini = m_dir->filePath(QStringLiteral("program/Lexivo.ini"));
        QFile file(ini);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write("[Effects]\nTempo=1\nTempoValue=1.5\n[Utilities]\nSOX=" + sox.toUtf8() +
                       "\n") < 0)
            qFatal("cannot write %s", qPrintable(ini));
        return ini;
    }

    QMap<QString, QByteArray> takes() const
    {
        QMap<QString, QByteArray> found;
        for (const QString &word : Words)
            found[word] = ReadAll(take(word));
        return found;
    }

    // The versions on disk, counted without the history's own reading, which
    // tidies what a running process may be writing.
    int versionFolders() const
    {
        int count = 0;
        const QDir history(JoinPath(m_takes, TakeHistory::FolderName));
        for (const QString &word : history.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QStringList versions =
                QDir(history.filePath(word)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            versions.removeAll(QStringLiteral("current"));
            count += int(versions.size());
        }
        return count;
    }

    // After a stopped run each take is either as it was, with no version, or
    // cleaned again, with the earlier take as its one version; no work folder
    // is left. `recleaned` gets the words cleaned again.
    void checkHalfway(const QMap<QString, QByteArray> &before, QStringList &recleaned) const
    {
        const TakeHistory history(m_takes);
        for (const QString &word : Words) {
            const QList<TakeVersion> versions = history.versions(word);
            if (ReadAll(take(word)) == before[word]) {
                QVERIFY2(versions.isEmpty(), qPrintable(word));
                continue;
            }
            recleaned << word;
            QCOMPARE(versions.size(), 1);
            QCOMPARE(ReadAll(versions[0].takePath()), before[word]);
            QVERIFY2(Seconds(take(word)) < 0.8 * Seconds(versions[0].takePath()), qPrintable(word));
        }
        QVERIFY(QDir(m_takes)
                    .entryList({QStringLiteral(".reclean-*")}, QDir::Dirs | QDir::Hidden)
                    .isEmpty());
    }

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
