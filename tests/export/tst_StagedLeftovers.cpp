/*
 * Builds by hand the folders that an interrupted run would leave, calls the cleanup, and compares
 * what remains. Ownership is read from the process id inside each hidden name, so the tests pair
 * the id of a finished process with that of the running test. initTestCase() obtains the finished
 * id and must succeed first, since the other tests build their names from it. Commits, staged
 * files, replaced datasets and temporary work folders are each covered.
 */
#include "StagedLeftovers.h"
#include "StagedName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

namespace
{

// An unreadable file gives an empty array. The texts expected by the tests are not empty, so a
// missing file still fails the comparison.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the file but not its folder, so subfolders must be made with mkpath() first.
void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Hidden entries are included because staged names begin with a dot; without them a leftover would
// go unnoticed. The order is QDir's default, by name ignoring case, and the expected lists follow
// it.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// What runs killed at each step of their commit leave behind is cleared by the
// next run: a commit that had begun is finished, others are undone, and only
// the files of dead processes are touched.
class TestStagedLeftovers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_dead = 0;
        QProcess process;
        // The shell prints its own process id and exits. Waiting for it to finish also reaps it,
        // so the id no longer belongs to a process.
        process.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
        QVERIFY(process.waitForFinished());
        m_dead = process.readAllStandardOutput().trimmed().toLongLong();
        QVERIFY(m_dead > 0);
        // Both answers are checked here because all the later tests rest on telling a dead process
        // from a live one.
        QVERIFY(StagedName::IsDead(m_dead));
        QVERIFY(!StagedName::IsDead(QCoreApplication::applicationPid()));
    }

    // Killed after the merge's sound was renamed, before its index and labels.
    void commitCutShortIsFinished()
    {
        QTemporaryDir folder;
        const QString tag = QStringLiteral(".m.lexivo-%1-").arg(m_dead);
        // The first rename has already happened: the final name holds the new sound and there is
        // no staged file with number 0.
        Write(folder.filePath("m.mp3"), "new mp3");
        Write(folder.filePath("m.dat"), "old dat");
        Write(folder.filePath("m.labels.txt"), "old labels");
        Write(folder.filePath(tag + "1.dat"), "new dat");
        Write(folder.filePath(tag + "2.labels.txt"), "new labels");
        // The commit record has one line per file: staged name, TAB, final name. Its presence is
        // what makes the cleanup go forward instead of back. The first line names a staged file
        // that is already gone, which must count as done and not stop the other two renames.
        Write(
            folder.filePath(tag + "commit.mp3"),
            (tag + "0.mp3\tm.mp3\n" + tag + "1.dat\tm.dat\n" + tag + "2.labels.txt\tm.labels.txt\n")
                .toUtf8());

        StagedLeftovers::ClearIn(folder.path());

        // The commit record must go as well, not just the files it lists.
        QCOMPARE(Entries(folder.path()), (QStringList{"m.dat", "m.labels.txt", "m.mp3"}));
        QCOMPARE(ReadAll(folder.filePath("m.mp3")), QByteArray("new mp3"));
        QCOMPARE(ReadAll(folder.filePath("m.dat")), QByteArray("new dat"));
        QCOMPARE(ReadAll(folder.filePath("m.labels.txt")), QByteArray("new labels"));
    }

    // Killed before the commit: staged files, a settings file half written, a
    // dataset's work folder; a live run's file and the user's own stay.
    void runCutShortIsUndone()
    {
        QTemporaryDir folder;
        const QString dead = QString::number(m_dead);
        const QString live = QString::number(QCoreApplication::applicationPid());
        Write(folder.filePath("m.mp3"), "old mp3");
        // No commit record accompanies this file, so it must be dropped and not moved over the old
        // "m.mp3".
        Write(folder.filePath(".m.lexivo-" + dead + "-0.mp3"), "half");
        Write(folder.filePath(".Lexivo.ini.lexivo-" + dead + "-w.ini"), "half");
        // A work folder with contents, so removing it has to be recursive.
        QVERIFY(QDir(folder.path()).mkpath(".ds.lexivo-" + dead + "-aBc123/wavs"));
        Write(folder.filePath(".ds.lexivo-" + dead + "-aBc123/wavs/a.wav"), "half");
        Write(folder.filePath(".m.lexivo-" + live + "-0.mp3"), "running");
        // It contains ".old-" like a dataset set aside, but no process id follows, so it is not
        // the program's to remove.
        Write(folder.filePath(".notes.old-x"), "the user's");
        QTemporaryDir outside;
        Write(outside.filePath("keep.txt"), "outside");
        // A link to a folder elsewhere, under a dead run's name. The link must go but its target
        // must keep its contents; a recursive removal that followed links would delete "keep.txt".
        QVERIFY(QFile::link(outside.path(), folder.filePath(".x.lexivo-" + dead + "-1")));

        StagedLeftovers::ClearIn(folder.path());

        QCOMPARE(Entries(folder.path()),
                 (QStringList{".m.lexivo-" + live + "-0.mp3", ".notes.old-x", "m.mp3"}));
        QCOMPARE(Entries(outside.path()), QStringList{"keep.txt"});
    }

    // Killed between setting the old dataset aside and moving the new one in:
    // the old one comes back. Killed after: the old one goes.
    void datasetSetAside_data()
    {
        QTest::addColumn<bool>("moved");
        QTest::newRow("before the move") << false;
        QTest::newRow("after the move") << true;
    }
    void datasetSetAside()
    {
        QFETCH(bool, moved);
        QTemporaryDir folder;
        // The final name lies between the leading dot and ".old-", so ".ds.old-<id>-0" goes back
        // to "ds".
        const QString aside = QStringLiteral(".ds.old-%1-0").arg(m_dead);
        QVERIFY(QDir(folder.path()).mkpath(aside));
        Write(folder.filePath(aside + "/old.txt"), "old");
        // Whether "ds" exists is the only difference between the two rows, and so the only sign of
        // how far the run got.
        if (moved) {
            QVERIFY(QDir(folder.path()).mkpath("ds"));
            Write(folder.filePath("ds/new.txt"), "new");
        }

        StagedLeftovers::ClearIn(folder.path());

        QCOMPARE(Entries(folder.path()), QStringList{"ds"});
        QCOMPARE(Entries(folder.filePath("ds")),
                 QStringList{moved ? QStringLiteral("new.txt") : QStringLiteral("old.txt")});
    }

    void temporaryWorkFolders()
    {
        QTemporaryDir temp;
        // Points the cleanup at this folder, so that it works on the entries made here and not on
        // the system's shared temporary folder.
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        const QString dead = QStringLiteral("lexivo-merge-%1-aBc123").arg(m_dead);
        const QString live =
            QStringLiteral("lexivo-db-%1-aBc123").arg(QCoreApplication::applicationPid());
        QVERIFY(QDir(temp.path()).mkpath(dead + "/level"));
        Write(temp.filePath(dead + "/level/join.wav"), "half");
        QVERIFY(QDir(temp.path()).mkpath(live));
        // It has the program's prefix but no process id, so nothing shows that its owner is dead
        // and it stays.
        QVERIFY(QDir(temp.path()).mkpath("lexivo-other"));

        StagedLeftovers::ClearTemporary();
        // Unset before the check, because a failed check returns at once and would leave the
        // variable naming a deleted folder.
        qunsetenv("TMPDIR");

        QCOMPARE(Entries(temp.path()), (QStringList{live, "lexivo-other"}));
    }

private:
    // Process id of a shell that has already exited, set once by initTestCase() and only read
    // afterwards.
    qint64 m_dead = 0;
};

QTEST_GUILESS_MAIN(TestStagedLeftovers)
#include "tst_StagedLeftovers.moc"
