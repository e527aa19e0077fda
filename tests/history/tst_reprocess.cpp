/*
 * Records takes from generated signals with the real SoX, cleans them again with other settings
 * and checks the takes, their versions, the undo step and what is left on disk. init() records the
 * three Words into a fresh folder before every test and row. Some tests drive TakeReprocessor in
 * this process, others start the `lexivo` program, which they can kill or interrupt. To stop work
 * at a known moment, GatedSox takes the place of SoX and holds one call; the test waits for
 * holding(), then acts, and the destructor lets the held call go.
 */
#include "FakeSoundCapture.h"
#include "FakeSoundPlayback.h"
#include "FakeUserDialogs.h"
#include "FolderHandle.h"
#include "Loudness.h"
#include "SharedHelpers.h"
#include "SignalFiles.h"
#include "TakeHistory.h"
#include "TakeInfo.h"
#include "TakeRecorder.h"
#include "TakeReprocessor.h"
#include "TakeUndoStack.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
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
    // -1 marks a file whose info cannot be read, so the checks for more than 0 seconds also prove
    // that a take is whole.
    const auto info = TakeInfo::Read(path);
    return info ? info->seconds() : -1;
}

RecordingSettings Faster()
{
    RecordingSettings faster;
    faster.tempo.checked = true;
    // The tests expect this position to give the factor 1.5, the same as TempoValue=1.5 in the
    // settings files written below.
    faster.tempo.bar.position = 10;
    return faster;
}

// A SoX stand-in that runs `count` (shell lines) on every call and, when the
// shell test `held` is true, leaves a marker and waits at a named pipe until it
// is let go, then fails; every other call runs the real SoX. The program that
// started it can be killed at that moment.
class GatedSox
{
public:
    GatedSox(const QString &folder, const QString &realSox, const QString &count,
             const QString &held)
        : m_path(JoinPath(folder, QStringLiteral("gated-sox"))),
          m_held(JoinPath(folder, QStringLiteral("held"))),
          m_gate(JoinPath(folder, QStringLiteral("gate")))
    {
        QFile::remove(m_held);
        QFile script(m_path);
        if (!script.open(QIODevice::WriteOnly) ||
            (!QFileInfo::exists(m_gate) &&
             ::mkfifo(QFile::encodeName(m_gate).constData(), 0600) != 0))
            qFatal("cannot write the SoX stand-in in %s", qPrintable(folder));
        // The pipe is open before the marker shows, so letting go never misses the reader.
        script.write(QStringLiteral("#!/bin/bash\n"
                                    "%1\n"
                                    "if %2; then\n"
                                    "  exec 3<>'%3'\n"
                                    "  touch '%4'\n"
                                    "  read -r _ <&3\n"
                                    "  exit 1\n"
                                    "fi\n"
                                    "exec '%5' \"$@\"\n")
                         .arg(count, held, m_gate, m_held, realSox)
                         .toUtf8());
        // Closing writes out the buffered script before anything can run it.
        script.close();
        // The script needs the execute bit to be started and the read bit for bash to read it.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Lets a held run go, also one that a failed test or a killed program left.
    ~GatedSox()
    {
        // Without a reader a non-blocking open for writing fails at once, so the destructor does
        // not hang when no call is held. A held script has the pipe open and counts as a reader.
        const int gate = ::open(QFile::encodeName(m_gate).constData(), O_WRONLY | O_NONBLOCK);
        if (gate >= 0) {
            // One line is enough to end the script's `read`.
            static_cast<void>(::write(gate, "\n", 1));
            ::close(gate);
        }
    }
    // A copy would let the held call go when it is destroyed, while the original is still in use.
    // The functions below can still return one by value, as C++17 builds the result directly in
    // the caller's variable.
    GatedSox(const GatedSox &) = delete;
    GatedSox &operator=(const GatedSox &) = delete;

    const QString &path() const { return m_path; }
    // The marker is not removed on release, so this stays true once a call has reached the gate.
    bool holding() const { return QFile::exists(m_held); }

private:
    QString m_path;
    QString m_held;
    QString m_gate;
};

// Cleans the first take it is given, and holds the first run of another take,
// with exactly one take done.
GatedSox HoldingSox(const QString &folder, const QString &realSox)
{
    const QString first = JoinPath(folder, QStringLiteral("first"));
    QFile::remove(first);
    // The loop finds the work folder among the arguments by cutting the last part off a path:
    // /t/.reclean-a/x.wav gives /t/.reclean-a. The first call writes its folder to the file
    // `first`, and later calls leave that file alone. Calls for that folder then pass, and the
    // first call with another folder is held. With one job at a time, this means the first take
    // has been finished and the second is under way.
    return GatedSox(folder, realSox,
                    QStringLiteral("for a in \"$@\"; do case \"$a\" in */.reclean-*) "
                                   "work=\"${a%/*}\";; esac; done\n"
                                   "[ -e '%1' ] || echo \"$work\" > '%1'")
                        .arg(first),
                    QStringLiteral("[ \"$work\" != \"$(cat '%1')\" ]").arg(first));
}

// Holds its call number `held`, counted across processes.
GatedSox CountingSox(const QString &folder, const QString &realSox, int held)
{
    const QString counter = JoinPath(folder, QStringLiteral("calls"));
    QFile::remove(counter);
    // Each call adds one empty line, so the number of lines is the number of the call. With `held`
    // 2 the first call sees 1 and runs, the second sees 2 and waits. The count is in a file
    // because each call is a process of its own.
    return GatedSox(folder, realSox, QStringLiteral("echo >> '%1'").arg(counter),
                    QStringLiteral("[ \"$(wc -l < '%1')\" -eq %2 ]").arg(counter).arg(held));
}

// Every file under `folder` with its bytes, links as their targets' names.
QMap<QString, QByteArray> Snapshot(const QString &folder)
{
    QMap<QString, QByteArray> found;
    // Hidden entries are needed because the history folder's name starts with a dot. Links are not
    // followed, as the iterator does that only when asked.
    QDirIterator entries(folder,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QFileInfo info = entries.fileInfo();
        // The link test comes first, since isFile() looks through a link at its target and would
        // record the target's bytes. Folders get a fixed text, so that an added or missing empty
        // folder also shows in a comparison.
        found[path] = info.isSymLink() ? info.symLinkTarget().toUtf8()
                      : info.isFile()  ? ReadAll(path)
                                       : QByteArray("folder");
    }
    return found;
}

int RefusedLink(int, const char *, int, const char *, int)
{
    // EPERM is what linkat() reports on a file system without hard links.
    errno = EPERM;
    return -1;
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
        // The tests need a real SoX in the path; without one they fail here instead of later with
        // a less clear message.
        QVERIFY(!m_sox.isEmpty());
        FakeSoundCapture capture;
        // 0.3 s of silence, a 1.0 s tone and 0.3 s of silence make 1.6 s, the length that the
        // tempo test calculates with.
        capture.signal = SignalFiles::ToneBetweenSilence(Mono16, 0.3, 1.0, 0.4);
        FakeSoundPlayback playback;
        TakeRecorder recorder(capture, playback);
        recorder.setStore(&m_undo);
        for (const QString &word : Words) {
            // The first toggle starts the recording; the second one ends it and returns the
            // outcome of storing the take.
            recorder.toggle(word, RecordingSettings(), paths());
            QCOMPARE(recorder.toggle(word, RecordingSettings(), paths()).kind,
                     TakeRecorder::Outcome::Kind::Stored);
        }
        // Forgets what recording put on the stack, and what an earlier test left there, so that
        // canUndo() later speaks only of the re-cleaning.
        m_undo = TakeUndoStack();
    }

    void fasterTempoShortensTakesAndIsUndone()
    {
        const QMap<QString, QByteArray> before = takes();
        TakeReprocessor reprocessor(Faster(), paths(), m_undo);
        reprocessor.setJobs(2);
        // The spy has to exist before start(), or an early signal would be missed.
        QSignalSpy finished(&reprocessor, &TakeReprocessor::finished);
        // An empty list means all takes in the folder, here the three words.
        reprocessor.start({});
        QVERIFY(finished.wait(60000));
        QCOMPARE(reprocessor.summary().done, 3);
        QVERIFY(reprocessor.summary().failed.isEmpty());
        for (const QString &word : Words) {
            // The expected length is 1.6 / 1.5, about 1.07 s; the added 0.05 s leaves room for
            // small differences.
            QVERIFY2(Seconds(take(word)) < 1.6 / 1.5 + 0.05, qPrintable(word));
            QCOMPARE(TakeHistory(m_takes).versions(word).size(), 1);
            QVERIFY(TakeHistory(m_takes).versions(word)[0].hasRaw);
        }
        QString error;
        QVERIFY2(m_undo.undo(&error), qPrintable(error));
        for (const QString &word : Words)
            QCOMPARE(ReadAll(take(word)), before[word]);
        // One undo emptied the stack, so the three takes were a single step.
        QVERIFY(!m_undo.canUndo());
    }

    // Takes recorded at three levels, re-cleaned with the loudness step: every
    // take at the target, a take that would clip named, and one undo for all.
    void loudnessLevelsTheCollectionAndIsUndoneAtOnce()
    {
        FakeSoundCapture capture;
        FakeSoundPlayback playback;
        TakeRecorder recorder(capture, playback);
        recorder.setStore(&m_undo);
        const QStringList levelled{QStringLiteral("тихо"), QStringLiteral("громко"),
                                   QStringLiteral("щелчок")};
        // A quiet take, a loud one and a very quiet one that gets a click below.
        const double levels[] = {0.03, 0.8, 0.02};
        for (int i = 0; i < levelled.size(); ++i) {
            capture.signal = SignalFiles::ToneBetweenSilence(Mono16, 0.3, 1.0, levels[i]);
            // Sample 22050, half a second in, lies within the tone, which runs from 0.3 s to 1.3
            // s. At 0.9 against a tone of level 0.02, it leaves far less room for raising the take
            // than the tone itself would.
            if (levelled[i] == QStringLiteral("щелчок"))
                capture.signal[size_t(0.5 * Mono16.rate)] = 0.9f;
            recorder.toggle(levelled[i], RecordingSettings(), paths());
            QCOMPARE(recorder.toggle(levelled[i], RecordingSettings(), paths()).kind,
                     TakeRecorder::Outcome::Kind::Stored);
        }
        // Drops the recordings just made from the stack, so that the only step left to undo is the
        // levelling.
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
        QVERIFY2(reprocessor.summary().failed.isEmpty(),
                 qPrintable(reprocessor.summary().failed.join(QLatin1Char('\n'))));
        QCOMPARE(reprocessor.summary().done, 3);
        // Only the first two takes can reach the target. Adding 24 makes a perfect result 0, so
        // from -24.1 to -23.9 LUFS is accepted.
        for (const QString &word : levelled.mid(0, 2)) {
            const LoudnessMeasure measure = MeasureLoudness(take(word));
            QVERIFY2(std::fabs(measure.integratedLufs + 24) <= 0.1,
                     qPrintable(word + QString::number(measure.integratedLufs)));
        }
        // The take with the click is bound by the peak limit, not by the target, so its loudness
        // is not checked; the note below must name it instead.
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
        // Declared before the reprocessor and therefore destroyed after it, so the gate outlives
        // the object that uses it.
        const GatedSox sox = HoldingSox(m_dir->path(), m_sox);
        RecorderPaths held = paths();
        held.soxPath = sox.path();
        TakeReprocessor reprocessor(Faster(), held, m_undo);
        // One job at a time makes the state at the stop certain: one take done, one held in SoX,
        // one not begun.
        reprocessor.setJobs(1);
        QSignalSpy progress(&reprocessor, &TakeReprocessor::progress);
        QSignalSpy finished(&reprocessor, &TakeReprocessor::finished);
        reprocessor.start({});
        // Waiting for both matters: the marker shows that the second take is under way, the
        // progress signal that the first has been reported as done.
        QTRY_VERIFY_WITH_TIMEOUT(sox.holding() && progress.count() == 1, 60000);
        reprocessor.stop();
        // A second stop must do nothing more. The count below shows that `finished` came once, and
        // that it came before stop() returned, as no event loop runs in between.
        reprocessor.stop();
        QCOMPARE(finished.count(), 1);
        const TakeReprocessor::Summary &summary = reprocessor.summary();
        QCOMPARE(summary.done, 1);
        QVERIFY(summary.failed.isEmpty());
        // The take held in SoX and the one not begun both count as stopped.
        QCOMPARE(summary.stopped.size(), 2);
        QStringList recleaned;
        checkHalfway(before, recleaned);
        // A failed check in checkHalfway() returns only from that function, so the test has to
        // look for the failure itself before it uses `recleaned`.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(recleaned.size(), 1);
        // With one take done and two stopped, the word cleaned again must not be listed as
        // stopped.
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
        const GatedSox sox = HoldingSox(m_dir->path(), m_sox);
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
        // The program must catch the signal and end by itself; if the signal killed it, this would
        // be CrashExit.
        QCOMPARE(lexivo.exitStatus(), QProcess::NormalExit);
        const QByteArray err = lexivo.readAllStandardError();
        // The usual shell convention: 130 for SIGINT, which is 2, and 143 for SIGTERM, which is
        // 15.
        QCOMPARE(lexivo.exitCode(), 128 + signal);
        QVERIFY2(err.contains("Прервано: обработано заново 1, оставлено как было 2"),
                 err.constData());
        QStringList recleaned;
        checkHalfway(before, recleaned);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(recleaned.size(), 1);
        QProcess restore;
        // The undo stack ended with the interrupted process, so the way back is through the
        // version on disk, in a new process.
        restore.start(QStringLiteral(LEXIVO_EXECUTABLE),
                      {QStringLiteral("restore"), m_takes, recleaned[0]});
        QVERIFY(restore.waitForFinished(60000));
        QCOMPARE(restore.exitCode(), 0);
        QCOMPARE(takes(), before);
    }

    // Takes recorded before raw captures were kept are named, not lost.
    void takeWithoutRawIsReported()
    {
        // Written straight into the folder and not through the recorder, so there is no raw
        // capture for this word.
        QFile old(m_takes + QStringLiteral("/старое.wav"));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        TakeReprocessor reprocessor(RecordingSettings(), paths(), m_undo);
        QSignalSpy finished(&reprocessor, &TakeReprocessor::finished);
        reprocessor.start({QStringLiteral("старое"), QStringLiteral("дом")});
        // The work can be over before the wait begins, and wait() counts only signals that arrive
        // after its call; hence the look at the count first.
        QVERIFY(finished.count() == 1 || finished.wait(60000));
        QCOMPARE(reprocessor.summary().withoutRaw, QStringList{QStringLiteral("старое")});
        QCOMPARE(reprocessor.summary().done, 1);
        // A take that cannot be cleaned again keeps its bytes, while the other word of the same
        // run is still done.
        QCOMPARE(ReadAll(old.fileName()), QByteArray("old"));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::newRow("all takes, faster")
            << QStringList{"--settings", "@ini", "--jobs", "2", "@"} << 0;
        QTest::newRow("one word") << QStringList{"--settings", "@ini", "@", "дом"} << 0;
        // Status 1 means the run was valid but a word could not be done; status 2 means the
        // arguments or the settings were refused.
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
        // "@ini" has to go first: the next line replaces every "@", and would turn "@ini" into the
        // takes folder followed by "ini".
        arguments.replaceInStrings(QStringLiteral("@ini"), ini);
        arguments.replaceInStrings(QStringLiteral("@"), m_takes);
        const double before = Seconds(take(QStringLiteral("дом")));
        QProcess lexivo;
        lexivo.start(QStringLiteral(LEXIVO_EXECUTABLE),
                     QStringList{QStringLiteral("reprocess")} + arguments);
        QVERIFY(lexivo.waitForFinished(120000));
        QCOMPARE(lexivo.exitCode(), status);
        // At 1.5 times the tempo a take keeps about 0.67 of its length. The bound of 0.8 tells
        // this apart from an unchanged take and leaves room for small differences.
        if (status == 0)
            QVERIFY2(Seconds(take(QStringLiteral("дом"))) < before * 0.8,
                     lexivo.readAllStandardError().constData());
        else
            QVERIFY(!lexivo.readAllStandardError().isEmpty());
    }

    void refusedTakeKeepsTheOlder_data()
    {
        QTest::addColumn<double>("toneSeconds");
        QTest::addColumn<double>("level");
        QTest::addColumn<QByteArray>("steps");
        QTest::addColumn<QString>("reason");
        QTest::newRow("quiet 0.5 s trimmed to nothing")
            << 0.5 << 0.005 << QByteArray("[Improvements]\nDeleteSilence=1\n") << "нет звука";
        // The recording lasts 0.3 + 0.2 + 0.3 = 0.8 s and is accepted as it is; at 1.5 times the
        // tempo about 0.53 s remain, which is refused.
        QTest::newRow("0.2 s made too short by a faster tempo")
            << 0.2 << 0.5 << QByteArray("[Effects]\nTempo=1\nTempoValue=1.5\n") << "короткий";
    }

    // A re-clean runs the refusals of recording: a take the steps leave
    // without sound, or too short, keeps the earlier take, and the command
    // names the word and exits 1.
    void refusedTakeKeepsTheOlder()
    {
        QFETCH(double, toneSeconds);
        QFETCH(double, level);
        QFETCH(QByteArray, steps);
        QFETCH(QString, reason);
        const QString word = QStringLiteral("тихо");
        record(word, SignalFiles::ToneBetweenSilence(Mono16, 0.3, toneSeconds, level));
        const QByteArray before = ReadAll(take(word));
        // A failed check in record() does not end this test, so an absent take is caught here;
        // otherwise two empty reads would compare as equal below.
        QVERIFY(!before.isEmpty());
        QProcess lexivo;
        // `steps` ends with a line break, so the section added for SoX starts on a line of its
        // own.
        lexivo.start(QStringLiteral(LEXIVO_EXECUTABLE),
                     {QStringLiteral("reprocess"), QStringLiteral("--settings"),
                      writeIniText(steps + "[Utilities]\nSOX=" + m_sox.toUtf8() + "\n"), m_takes,
                      word});
        QVERIFY(lexivo.waitForFinished(120000));
        const QString err = QString::fromUtf8(lexivo.readAllStandardError());
        QCOMPARE(lexivo.exitCode(), 1);
        QVERIFY2(err.contains(word) && err.contains(reason), qPrintable(err));
        QCOMPARE(ReadAll(take(word)), before);
        // No version may appear either: the refusal has to come before the earlier take is moved.
        QVERIFY(TakeHistory(m_takes).versions(word).isEmpty());
    }

    void badSettingsFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("ini");
        // The literal is split after \x7f because the E would otherwise be read as part of the hex
        // number. The valid section at the end shows that the bytes in front are enough for a
        // refusal.
        QTest::newRow("binary") << QByteArray("\x7f"
                                              "ELF\x02\x01\x01",
                                              7) +
                                       QByteArray(3, '\0') + "[Effects]\nTempo=1\n";
        QTest::newRow("malformed") << QByteArray("[Effects]\nTempo=1\nthis is no ini line\n");
        QTest::newRow("no known section") << QByteArray("[Nothing]\nTempo=1\n");
        QTest::newRow("choice out of range") << QByteArray("[Format]\nBits=7\n");
        QTest::newRow("not a number") << QByteArray("[Improvements]\nNormalize=yes\n");
        QTest::newRow("pause out of range") << QByteArray("[Session]\nPauseMs=99999\n");
        QTest::newRow("tempo out of range") << QByteArray("[Effects]\nTempo=1\nTempoValue=9\n");
        QTest::newRow("pitch not a number") << QByteArray("[Effects]\nPitchValue=high\n");
    }

    // A file that is no settings file, or holds a value outside its range,
    // is refused before any take changes.
    void badSettingsFileChangesNothing()
    {
        QFETCH(QByteArray, ini);
        // Takes in the history folder as well, so a version or work folder left by the refused run
        // would show as a difference.
        const QMap<QString, QByteArray> before = Snapshot(m_takes);
        QProcess lexivo;
        lexivo.start(QStringLiteral(LEXIVO_EXECUTABLE),
                     {QStringLiteral("reprocess"), QStringLiteral("--settings"), writeIniText(ini),
                      m_takes});
        QVERIFY(lexivo.waitForFinished(120000));
        QCOMPARE(lexivo.exitCode(), 2);
        QVERIFY(!lexivo.readAllStandardError().isEmpty());
        QCOMPARE(Snapshot(m_takes), before);
    }

    // `lexivo reprocess` killed at several moments, then run whole: no work
    // folder or staged version is left, and every take and version is whole.
    void killedRunsAreTidiedByTheNextRun()
    {
        // Each round kills the program while its first, second or third SoX call waits, and leaves
        // the remains for the next round to meet.
        for (int held = 1; held <= 3; ++held) {
            const GatedSox sox = CountingSox(m_dir->path(), m_sox, held);
            QProcess lexivo;
            lexivo.start(QStringLiteral(LEXIVO_EXECUTABLE),
                         {QStringLiteral("reprocess"), QStringLiteral("--settings"),
                          writeIni(sox.path()), QStringLiteral("--jobs"), QStringLiteral("1"),
                          m_takes});
            QVERIFY(lexivo.waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(sox.holding(), 60000);
            // SIGKILL cannot be caught, so the program gets no chance to tidy up. The held script
            // survives it and is let go when `sox` is destroyed at the end of the round.
            QCOMPARE(::kill(pid_t(lexivo.processId()), SIGKILL), 0);
            QVERIFY(lexivo.waitForFinished(60000));
            // Whatever the moment of the kill, each word must still have a readable take.
            for (const QString &word : Words)
                QVERIFY2(Seconds(take(word)) > 0, qPrintable(word));
        }
        // Without any leftovers at this point, the check after the whole run would prove nothing.
        QVERIFY(!hiddenLeftovers().isEmpty());
        QProcess whole;
        // This run uses the real SoX, so nothing holds it and it can finish.
        whole.start(
            QStringLiteral(LEXIVO_EXECUTABLE),
            {QStringLiteral("reprocess"), QStringLiteral("--settings"), writeIni(m_sox), m_takes});
        QVERIFY(whole.waitForFinished(120000));
        QCOMPARE(whole.exitCode(), 0);
        QCOMPARE(hiddenLeftovers(), QStringList());
        const TakeHistory history(m_takes);
        for (const QString &word : Words) {
            QVERIFY2(Seconds(take(word)) > 0, qPrintable(word));
            QVERIFY(!history.versions(word).isEmpty());
            // Versions made by the killed runs are read too, so a half-written one would be found
            // here.
            for (const TakeVersion &version : history.versions(word))
                QVERIFY2(Seconds(version.takePath()) > 0, qPrintable(version.folder));
        }
    }

    void linksInTheHistoryAreRefused_data()
    {
        QTest::addColumn<QString>("entry"); // made a link to a copy of it outside
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("status");
        const QString word = QStringLiteral(".lexivo.history/дом");
        // The rows in this loop are links on the way to the current raw capture, which both
        // commands must refuse. The rows after it concern a version or the take itself. An "@"
        // stands for the version's id, which is known only when the test runs.
        for (const QString &command : {QStringLiteral("restore"), QStringLiteral("reprocess")}) {
            const QByteArray suffix = ", " + command.toUtf8();
            QTest::newRow("history folder" + suffix) << ".lexivo.history" << command << 1;
            QTest::newRow("word folder" + suffix) << word << command << 1;
            QTest::newRow("current" + suffix) << word + "/current" << command << 1;
            QTest::newRow("raw capture" + suffix) << word + "/current/raw.flac" << command << 1;
        }
        QTest::newRow("version folder, restore") << word + "/@"
                                                 << "restore" << 1;
        QTest::newRow("version's take, restore") << word + "/@/take.wav"
                                                 << "restore" << 1;
        // Cleaning again reads no version: it goes on and leaves the link alone.
        QTest::newRow("version folder, reprocess") << word + "/@"
                                                   << "reprocess" << 0;
        QTest::newRow("take, restore") << "дом.wav"
                                       << "restore" << 1;
    }

    // Nothing under the takes folder is reached through a link: a link at
    // any level of the history is refused, and nothing outside is moved or
    // written.
    void linksInTheHistoryAreRefused()
    {
        QFETCH(QString, entry);
        QFETCH(QString, command);
        QFETCH(int, status);
        const QString word = QStringLiteral("дом");
        // The word needs a version of its own, as recording in init() left only a current capture.
        const QString version = retakeKeepingRaw(word);
        QVERIFY(!version.isEmpty());
        entry.replace(QStringLiteral("@"), version);
        const QString inside = JoinPath(m_takes, entry);
        // A folder outside the one that holds the takes, so that the link really leads out of it.
        const QTemporaryDir outside;
        const QString target = outside.filePath(QStringLiteral("moved"));
        // The entry is moved out, not copied, and the link then takes its old place; its content
        // stays complete, so only the link itself can be the reason for a refusal.
        QVERIFY(QFileInfo(inside).isDir() ? QDir().rename(inside, target)
                                          : QFile::rename(inside, target));
        QVERIFY(QFile::link(target, inside));
        const QByteArray before = ReadAll(take(word));
        const QMap<QString, QByteArray> outsideBefore = Snapshot(outside.path());
        QStringList arguments{command, m_takes, word};
        // Restoring names the version, so that the rows with a link in the version reach it;
        // cleaning again takes its settings from a file instead.
        if (command == QLatin1String("restore"))
            arguments << version;
        else
            arguments =
                QStringList{command, QStringLiteral("--settings"), writeIni(m_sox), m_takes, word};
        QProcess lexivo;
        lexivo.start(QStringLiteral(LEXIVO_EXECUTABLE), arguments);
        QVERIFY(lexivo.waitForFinished(120000));
        const QString err = QString::fromUtf8(lexivo.readAllStandardError());
        QCOMPARE(lexivo.exitCode(), status);
        // Checked for each row, also where the command succeeds: nothing behind the link may have
        // changed.
        QCOMPARE(Snapshot(outside.path()), outsideBefore);
        // The command may not replace the link with a real file or folder either.
        QVERIFY(QFileInfo(inside).isSymLink());
        // In the row with status 0 the take is meant to change, so it is compared only after a
        // refusal.
        if (status != 0) {
            QVERIFY2(err.contains(QStringLiteral("ссылка")), qPrintable(err));
            QCOMPARE(ReadAll(take(word)), before);
        }
    }

    // Where the file system makes no hard links the raw capture is copied
    // into the work folder and the earlier take into its version.
    void recleansWithoutHardLinks()
    {
        const QMap<QString, QByteArray> before = takes();
        // The replacement acts only in this process, so the test uses TakeReprocessor directly and
        // does not start the program.
        FolderHandle::linkCall = RefusedLink;
        TakeReprocessor reprocessor(Faster(), paths(), m_undo);
        QSignalSpy finished(&reprocessor, &TakeReprocessor::finished);
        reprocessor.start({});
        // The result is kept and checked only after linkat() is back in place. A failed check
        // returns at once, and would leave the refusing call to the tests that follow.
        const bool ended = finished.wait(60000);
        FolderHandle::linkCall = ::linkat;
        QVERIFY(ended);
        QCOMPARE(reprocessor.summary().done, 3);
        for (const QString &word : Words) {
            const QList<TakeVersion> versions = TakeHistory(m_takes).versions(word);
            QCOMPARE(versions.size(), 1);
            // The copied version must hold the same bytes that a hard link would have kept.
            QCOMPARE(ReadAll(versions[0].takePath()), before[word]);
            QVERIFY(versions[0].hasRaw);
            QVERIFY(Seconds(take(word)) < 0.8 * Seconds(versions[0].takePath()));
        }
    }

private:
    void record(const QString &word, const std::vector<float> &signal)
    {
        FakeSoundCapture capture;
        capture.signal = signal;
        FakeSoundPlayback playback;
        TakeRecorder recorder(capture, playback);
        // A stack of its own, so that m_undo stays empty and recording here adds no step to it.
        TakeUndoStack undo;
        recorder.setStore(&undo);
        recorder.toggle(word, RecordingSettings(), paths());
        QCOMPARE(recorder.toggle(word, RecordingSettings(), paths()).kind,
                 TakeRecorder::Outcome::Kind::Stored);
    }

    // Re-takes the word with a copy of its take and raw capture, so that it
    // has a version and a raw capture of its own; the version's id.
    QString retakeKeepingRaw(const QString &word) const
    {
        // Built up like the folder of a real capture: the new take, its raw capture and its
        // settings side by side.
        const QString capture = JoinPath(m_takes, QStringLiteral(".capture"));
        const TakeHistory history(m_takes);
        const QString current = history.currentFolder(word);
        // An empty id is returned when a copy fails, and the caller checks for that.
        if (!QDir().mkpath(capture) || !QFile::copy(take(word), capture + "/new.wav") ||
            !QFile::copy(current + "/raw.flac", capture + "/raw.flac") ||
            !QFile::copy(current + "/settings.txt", capture + "/settings.txt"))
            return QString();
        QString version;
        QString error;
        if (!TakeHistory(m_takes).store(word, capture + "/new.wav", capture, &version, &error))
            qWarning("%s", qPrintable(error));
        // Removes the folder only if it is empty, so files that were not moved away stay visible.
        QDir().rmdir(capture);
        return version;
    }

    // Work folders in the takes folder and staged versions in the history.
    QStringList hiddenLeftovers() const
    {
        QStringList found =
            QDir(m_takes).entryList({QStringLiteral(".reclean-*")}, QDir::Dirs | QDir::Hidden);
        // The name filter limits what is reported, not where the iterator goes, so it also enters
        // the words' folders, whose names have no dot, and finds staged versions inside them.
        QDirIterator staged(JoinPath(m_takes, TakeHistory::FolderName), {QStringLiteral(".*")},
                            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
        while (staged.hasNext())
            found << staged.next();
        return found;
    }

    QString writeIniText(const QByteArray &text) const
    {
        const QString ini = m_dir->filePath(QStringLiteral("program/given.ini"));
        QFile file(ini);
        // qFatal() ends the whole test program. QVERIFY cannot be used here, as it returns without
        // a value.
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(ini));
        return ini;
    }

    // The program's settings file with a faster tempo, run by `sox`.
    QString writeIni(const QString &sox) const
    {
        // Each call writes the same file again, so only the SoX named last counts; a test must not
        // call this while a program still has to read the earlier text.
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
        // Covers the words recorded in init() and no others.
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
        // Hidden folders are not listed, so a staged version does not count until it has its final
        // name. While there is no history folder yet the list is empty and the count is 0, which
        // allows calling this in a waiting loop.
        for (const QString &word : history.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QStringList versions =
                QDir(history.filePath(word)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            // `current` belongs to the present take and is no version: a word with `current` and
            // one version counts as 1.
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
        // The checks below return from this function only, so callers must ask currentTestFailed()
        // afterwards. The words come back through a parameter because a function that uses these
        // checks must return void.
        const TakeHistory history(m_takes);
        for (const QString &word : Words) {
            const QList<TakeVersion> versions = history.versions(word);
            // Equal bytes mean that the take was not replaced; a version would then point to a
            // move that was begun but not finished.
            if (ReadAll(take(word)) == before[word]) {
                QVERIFY2(versions.isEmpty(), qPrintable(word));
                continue;
            }
            recleaned << word;
            QCOMPARE(versions.size(), 1);
            QCOMPARE(ReadAll(versions[0].takePath()), before[word]);
            // Compared with its own version, a take at 1.5 times the tempo has about 0.67 of the
            // length, well under 0.8.
            QVERIFY2(Seconds(take(word)) < 0.8 * Seconds(versions[0].takePath()), qPrintable(word));
        }
        // A stop has to remove the work folder of the take that was under way.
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
    // Shared by the recorder in init() and the reprocessors, which get it by reference; init()
    // empties it in place.
    TakeUndoStack m_undo;
};

// No display is needed, but the application object is: waiting for `finished` runs an event loop.
QTEST_GUILESS_MAIN(TestReprocess)
#include "tst_reprocess.moc"
