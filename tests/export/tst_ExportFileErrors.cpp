/*
 * Drives the exports into file errors and checks the reported text, the exit status and what is
 * left on disk. Most tests build an argument list, hand it to Run and read the Outcome; the two
 * database start tests set up a DatabaseEngine directly through StartDatabase. Data rows carry the
 * placeholders TAKES, DISK, SOX, EMPTY, OLDER and FOLDER, which the test body swaps for real paths
 * once these exist. The tests share only m_takes, which init() makes anew before each one.
 * SoxWrapper scripts stand between the export and SoX to fail a chosen take or to fill the disk at
 * a chosen moment.
 */
#include "DatabaseEngine.h"
#include "ExportCommandLine.h"
#include "SmallDisk.h"
#include "SoundDatabase.h"
#include "TakeListing.h"
#include "support/EngineSteps.h"
#include "support/ExportRun.h"
#include "support/SoxWrapper.h"
#include "support/TestTakes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

namespace
{

using ExportRun::Outcome;
using ExportRun::Run;

// A file that cannot be opened gives the same empty array as an empty file, so compare the result
// with non-empty bytes if the file has to exist.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// File errors of the exports name the file and the system's reason; a disk
// that fills up during an export is a failure, never "Задание выполнено".
class TestExportFileErrors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // When this check fails, Qt Test runs none of the other test functions, so a machine without
    // SoX gives one clear failure.
    void initTestCase() { QVERIFY2(!TestTakes::SoxPath().isEmpty(), "sox must be installed"); }

    void init()
    {
        // Assigning the new folder destroys the previous one together with its files, so no take,
        // script or database passes from one test or data row to the next.
        m_takes = std::make_unique<QTemporaryDir>();
        // Two seconds each: far more than the small disk holds.
        for (const char *name : {"a.wav", "b.wav", "c.wav"})
            TestTakes::WriteWav(m_takes->filePath(QString::fromUtf8(name)), 88200);
    }

    // A read-only place is not "a file in use by another application".
    void databaseOnReadOnlyDisk()
    {
        SmallDisk disk(256 * 1024);
        LEXIVO_REQUIRE_SMALL_DISK(disk);
        const QString database = disk.filePath(QStringLiteral("old.db"));
        QFile old(database);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old database");
        // Closing writes out QFile's buffer; the bytes have to be on the disk before it turns
        // read-only.
        old.close();
        QVERIFY(disk.makeReadOnly());

        const auto problem = StartDatabase(database);

        // Start gives an empty optional when the engine starts without a problem, so comparing
        // with a filled one checks both that it failed and the exact text.
        QCOMPARE(problem, std::optional<QString>(
                              QStringLiteral("Не могу заменить файл \"%1\": Read-only file system")
                                  .arg(database)));
        // The failed start must not have truncated or replaced the file.
        QCOMPARE(ReadAll(database), QByteArray("the old database"));
    }

    void databaseThatCannotBeCreated()
    {
        // Neither "missing" nor "folder" exists, so the system's reason is about the path and not
        // about access rights.
        const QString database = m_takes->filePath(QStringLiteral("missing/folder/s.db"));
        const auto problem = StartDatabase(database);
        QCOMPARE(problem,
                 std::optional<QString>(QStringLiteral("Ошибка создания базы данных!\n\"%1\": No "
                                                       "such file or directory")
                                            .arg(database)));
    }

    void conversionFolderThatCannotBeMade()
    {
        // The target lies below a regular file, as in ".../a.wav/out", so making the folder fails
        // with "Not a directory" whatever rights the user has.
        const QString file = m_takes->filePath(QStringLiteral("a.wav"));
        const Outcome outcome = Run({"convert", m_takes->path(), file + QStringLiteral("/out")});
        // A target folder that cannot be made ends with 2; the exports further down that run out
        // of space or lose a take end with 1.
        QCOMPARE(outcome.status, 2);
        QVERIFY2(outcome.err.contains(QStringLiteral("не удалось создать папку \"%1/out\": Not a "
                                                     "directory")
                                          .arg(file)),
                 qPrintable(outcome.err));
    }

    // SoX ends with status 0 on a full disk; every export still fails, and
    // leaves no temporary file and no empty folder of its own behind.
    void exportsOntoFullDisk_data()
    {
        // The rows are built before any disk is mounted for them, so they name it by placeholder.
        // "DISK/new/folder" becomes a path below disk.path() in the test body.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<int>("free");     // bytes left on the disk
        QTest::addColumn<QString>("gone"); // what the run made and must take away
        QTest::newRow("convert to ogg")
            << QStringList{"convert", "TAKES", "DISK"} << "не записан" << 12 * 1024 << "";
        // With 1024 bytes left the run has to make two nested folders. Looking for the outer one,
        // DISK/new, is enough: once it is gone, the inner one is gone too.
        QTest::newRow("convert into a new folder")
            << QStringList{"convert", "TAKES", "DISK/new/folder"} << "" << 1024 << "DISK/new";
        QTest::newRow("convert to mp3")
            << QStringList{"convert", "--format", "mp3", "TAKES", "DISK"} << "не записан"
            << 12 * 1024 << "";
        QTest::newRow("merge to wav")
            << QStringList{"merge", "TAKES", "DISK/all.wav"} << "не записан" << 12 * 1024 << "";
        QTest::newRow("database") << QStringList{"db", "TAKES", "DISK/s.db"} << "" << 12 * 1024
                                  << "";
    }
    void exportsOntoFullDisk()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, cause);
        QFETCH(int, free);
        QFETCH(QString, gone);
        SmallDisk disk(64 * 1024);
        LEXIVO_REQUIRE_SMALL_DISK(disk);
        // Filling comes before the listing of hidden names below, so a hidden file made by the
        // filling would be in both listings and not count as a leftover.
        QVERIFY(disk.fillLeaving(free));
        // The replacement works inside each string, so "DISK/all.wav" keeps its file name and only
        // the placeholder changes.
        arguments.replaceInStrings(QStringLiteral("TAKES"), m_takes->path());
        arguments.replaceInStrings(QStringLiteral("DISK"), disk.path());
        gone.replace(QStringLiteral("DISK"), disk.path());
        // QDir leaves out dot files unless Hidden is given. The pattern then keeps just the names
        // starting with a dot, so a visible file on the disk does not affect this comparison.
        const QDir::Filters hidden = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
        const QStringList hiddenBefore =
            QDir(disk.path()).entryList(hidden).filter(QRegularExpression("^\\."));

        const Outcome outcome = Run(arguments);

        QCOMPARE(outcome.status, 1);
        QVERIFY2(outcome.out.isEmpty(), qPrintable(outcome.out));
        // Both success lines are searched with their line break, so the text counts only where it
        // ends a line.
        QVERIFY2(!outcome.err.contains(QStringLiteral("Задание выполнено\n")) &&
                     !outcome.err.contains(QStringLiteral("Операция завершена\n")),
                 qPrintable(outcome.err));
        QVERIFY2(outcome.err.contains(cause), qPrintable(outcome.err));
        QCOMPARE(QDir(disk.path()).entryList(hidden).filter(QRegularExpression("^\\.")),
                 hiddenBefore);
        // Only the row that names a folder made by the run itself has something to look for here.
        if (!gone.isEmpty())
            QVERIFY2(!QFileInfo::exists(gone), qPrintable(gone));
    }

    // The disk fills up once SoX has written the take named in `fillAfter`:
    // the files written after it (the merge's index, the dataset's next takes or
    // its manifest) fail, and the older outputs stay whole.
    void olderOutputsStayWhenTheDiskFills_data()
    {
        // The value of fillAfter is put into a shell case statement as a pattern, so "*.mp3"
        // matches any output with that ending and "a.wav" exactly one name.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("fillAfter");
        QTest::addColumn<QString>("cause");
        // The merged audio itself fits on the disk. The space runs out after it is written, so the
        // index beside it, m.dat for m.mp3, is the file that fails.
        QTest::newRow("merge: index and labels")
            << QStringList{"merge", "--sox", "SOX", "TAKES", "DISK/m.mp3"} << "*.mp3"
            << "не удалось записать файл индекса \"DISK/m.dat\": No space left on device";
        // One job at a time fixes the order: a.wav is written, the disk fills up, and b.wav is the
        // first to fail. With more jobs b.wav could be written before the disk is full.
        QTest::newRow("dataset: the next takes")
            << QStringList{"dataset", "--manifest", "ljspeech", "--force", "--jobs",
                           "1",       "--sox",      "SOX",      "TAKES",   "DISK/m"}
            << "a.wav"
            << "не удалось записать \"wavs/b.wav\"";
        // c.wav is the last of the three takes, so all the audio is in place when the disk fills
        // up and the manifest is the first file without room.
        QTest::newRow("dataset: the manifest")
            << QStringList{"dataset", "--manifest", "csv", "--force", "--jobs",
                           "1",       "--sox",      "SOX", "TAKES",   "DISK/m"}
            << "c.wav"
            << "metadata.csv\": No space left on device";
    }
    void olderOutputsStayWhenTheDiskFills()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, fillAfter);
        QFETCH(QString, cause);
        SmallDisk disk(4 * 1024 * 1024);
        LEXIVO_REQUIRE_SMALL_DISK(disk);
        // The script runs SoX first and passes on a failure of its own. After a matching output it
        // writes up to 100000000 bytes into .filler, far more than the 4194304 bytes of the disk,
        // so head stops when no space is left. Its message is thrown away and the final exit 0
        // hides its status: the export sees a successful SoX run and meets the full disk only at
        // its next write.
        const QString sox = SoxWrapper::Write(
            m_takes->path(), QStringLiteral("\"$SOX\" \"$@\" || exit $?\n"
                                            "case \"$OUTPUT\" in %1) head -c 100000000 /dev/zero "
                                            "> '%2/.filler' 2>/dev/null;; esac\nexit 0")
                                 .arg(fillAfter, disk.path()));
        // This is the older dataset folder; it has to exist before m/old.txt can be written into
        // it.
        QVERIFY(QDir(disk.path()).mkdir(QStringLiteral("m")));
        // Each older file holds its own name as content, so a file that was overwritten, emptied
        // or swapped with another shows up in the comparison after the run.
        const QStringList older = {"m.mp3", "m.dat", "m.labels.txt", "m/old.txt"};
        for (const QString &name : older)
            WriteFile(disk.filePath(name), name.toUtf8());
        arguments.replaceInStrings(QStringLiteral("TAKES"), m_takes->path());
        arguments.replaceInStrings(QStringLiteral("DISK"), disk.path());
        // The replacement is case-sensitive, so the option "--sox" stays as it is and only the
        // value after it changes.
        arguments.replaceInStrings(QStringLiteral("SOX"), sox);
        cause.replace(QStringLiteral("DISK"), disk.path());

        const Outcome outcome = Run(arguments);

        QCOMPARE(outcome.status, 1);
        QVERIFY2(outcome.err.contains(cause), qPrintable(outcome.err));
        for (const QString &name : older)
            QCOMPARE(ReadAll(disk.filePath(name)), name.toUtf8());
        // Finding .filler proves that the disk was really filled during the run. The rest must be
        // the older files alone, with no new or temporary name beside them; entryList sorts by
        // name, which fixes the order expected here.
        QCOMPARE(
            QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{".filler", "m", "m.dat", "m.labels.txt", "m.mp3"}));
        // Takes already written for the new dataset must not appear in the older folder, not even
        // the ones that succeeded.
        QCOMPARE(QDir(disk.filePath("m"))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"old.txt"});
    }

    // A database of the takes that succeeded replaces the older one only when
    // no word of the older one would be lost, or with --force; one without any
    // row never does.
    void partialDatabase_data()
    {
        // The column failing is a shell pattern for the input name: "*" fails all three takes,
        // "c.wav" only the last.
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("olderWords");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QStringList>("wordsAfter");
        const QStringList all = {"a", "b", "c"};
        QTest::newRow("every take fails") << "*" << all << false << all;
        // Even --force does not let a database without rows take the place of the older one.
        QTest::newRow("every take fails, --force") << "*" << all << true << all;
        // The new database would hold a and b while the older one also has c, so the older one
        // stays.
        QTest::newRow("one fails, its word would be lost") << "c.wav" << all << false << all;
        QTest::newRow("one fails, --force") << "c.wav" << all << true << QStringList{"a", "b"};
        // The older words are just those of the two takes that succeed, so replacing the file
        // loses nothing and needs no --force.
        QTest::newRow("one fails, nothing lost")
            << "c.wav" << QStringList{"b", "a"} << false << QStringList{"a", "b"};
        QTest::newRow("one fails, no older file")
            << "c.wav" << QStringList() << false << QStringList{"a", "b"};
    }
    void partialDatabase()
    {
        QFETCH(QString, failing);
        QFETCH(QStringList, olderWords);
        QFETCH(bool, force);
        QFETCH(QStringList, wordsAfter);
        const QString database = m_takes->filePath(QStringLiteral("s.db"));
        // An empty list means that no older file is there at all, not that there is a database
        // without rows.
        if (!olderWords.isEmpty())
            WriteDatabase(database, olderWords);
        // For a matching input the script ends with status 2 before SoX starts. Otherwise exec
        // puts SoX in the place of the shell, so the export gets SoX's own status.
        const QString sox = SoxWrapper::Write(
            m_takes->path(),
            QStringLiteral("case \"$INPUT\" in %1) exit 2;; esac\nexec \"$SOX\" \"$@\"")
                .arg(failing));
        QStringList arguments = {"db", "--type", "ogg", "--sox", sox, m_takes->path(), database};
        // The option goes in front of the "db" command, so it has to be accepted there too.
        if (force)
            arguments.prepend(QStringLiteral("--force"));

        const Outcome outcome = Run(arguments);

        // One failed take is enough for status 1, also in the rows where the new database was put
        // in place.
        QCOMPARE(outcome.status, 1);
        // A missing or unreadable database turns into an empty list, which no row expects, so it
        // fails the comparison.
        QCOMPARE(SoundDatabase::WordsIn(database).value_or(QStringList()), wordsAfter);
        // The filter is a wildcard, not a regular expression: it matches names that begin with a
        // dot and contain "lexivo". Hidden is needed to see them.
        QCOMPARE(QDir(m_takes->path())
                     .entryList({QStringLiteral(".*lexivo*")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    void emptyTakesFolderWritesNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("database") << QStringList{"db", "EMPTY", "OLDER"};
        QTest::newRow("merge") << QStringList{"merge", "EMPTY", "FOLDER/m.wav"};
        QTest::newRow("convert") << QStringList{"convert", "EMPTY", "FOLDER"};
    }
    void emptyTakesFolderWritesNothing()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir empty;
        // The older database lies in the same folder that the merge and convert rows write into,
        // so all three rows could damage it.
        const QString older = m_takes->filePath(QStringLiteral("older.wav.db"));
        WriteDatabase(older, {"a"});
        arguments.replaceInStrings(QStringLiteral("EMPTY"), empty.path());
        arguments.replaceInStrings(QStringLiteral("OLDER"), older);
        arguments.replaceInStrings(QStringLiteral("FOLDER"), m_takes->path());
        // Taken after the older database is written, so that it counts as present before the run.
        // The entries "." and ".." are in both listings and cancel out.
        const QStringList before = QDir(m_takes->path()).entryList(QDir::AllEntries | QDir::Hidden);

        const Outcome outcome = Run(arguments);

        QCOMPARE(outcome.status, 1);
        // The whole error output is compared, so a second message or a warning would fail the test
        // as well.
        QCOMPARE(outcome.err, QStringLiteral("lexivo export: Нет записей\n"));
        QCOMPARE(SoundDatabase::WordsIn(older).value_or(QStringList()), QStringList{"a"});
        QCOMPARE(QDir(m_takes->path()).entryList(QDir::AllEntries | QDir::Hidden), before);
    }

private:
    // QVERIFY and QCOMPARE return only from this helper. A failure marks the test as failed, but
    // the caller goes on to its next line. The file is closed, and its buffer written, when it
    // goes out of scope.
    static void WriteFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // Makes a real database with one row for each word; length and sound are fillers, since the
    // tests read back only the words. The flush comes after the last insert, so a write error that
    // shows up late is still reported.
    static void WriteDatabase(const QString &path, const QStringList &words)
    {
        SoundDatabase database;
        QString error;
        QVERIFY2(database.create(path, &error), qPrintable(error));
        for (const QString &word : words)
            QVERIFY2(database.insert(word, 1.0, QByteArray("sound"), &error), qPrintable(error));
        QVERIFY2(database.flush(&error), qPrintable(error));
    }

    // Returns the problem that kept the engine from starting, or an empty optional if there was
    // none. The engine is a local and ends with this call, so only its start is tested. Needs the
    // takes made by init().
    std::optional<QString> StartDatabase(const QString &database)
    {
        DatabaseEngine engine;
        engine.prepare(database, m_takes->path(), ListTakes(m_takes->path()),
                       DatabaseSettings{TestTakes::SoxPath(), {}});
        return EngineSteps::Start(engine);
    }

    // Held by pointer so that init() can throw the folder away and make a new one for each test.
    std::unique_ptr<QTemporaryDir> m_takes;
};

// Runs without a GUI application. The .moc file has to be included at the end because the Q_OBJECT
// class is declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestExportFileErrors)
#include "tst_ExportFileErrors.moc"
