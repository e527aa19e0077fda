/*
 * Builds SQLite databases of words and sounds from temporary takes and reads them back through a
 * separate connection. DatabaseRun holds the folders, settings and engine of one test: start()
 * lists the takes and prepares the engine, and EngineSteps::Turn then moves it on until it is
 * finished or cancelled. DatabaseReader opens the result afterwards, and blobs are written out as
 * files so that their format can be examined. Much of the checking concerns replacement: an
 * existing database must give way to a complete new one or stay as it was, byte for byte.
 */
#include "DatabaseEngine.h"
#include "TakeListing.h"
#include "support/EngineSteps.h"
#include "support/TestTakes.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace lexivo;

namespace
{

// The fields stand in the order of the SELECT in rows(), which fills them by position. The column
// len may be NULL, and a QVariant can tell that from 0.
struct Row {
    qint64 id;
    QString word;
    QVariant len;
    qint64 size;
    QByteArray sound;
};

// Reads a database file with a connection of its own, as another program would.
class DatabaseReader
{
public:
    explicit DatabaseReader(const QString &path)
    {
        // The connection name is fixed, so only one reader may exist at a time.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", Name);
        db.setDatabaseName(path);
        // Has to be set before open(). Read-only mode also means that a missing database is an
        // error and not quietly created.
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
    }
    ~DatabaseReader()
    {
        // The temporary handle is gone by the end of this line. Qt warns that the connection is
        // still in use if a handle or query outlives removeDatabase().
        QSqlDatabase::database(Name).close();
        QSqlDatabase::removeDatabase(Name);
    }
    // Returns the first column only. A failed query comes back as one entry starting with "error:
    // ", so it shows up in the comparison of the calling test.
    QStringList select(const QString &sql) const
    {
        QSqlQuery query(QSqlDatabase::database(Name));
        QStringList values;
        if (!query.exec(sql))
            return {QStringLiteral("error: ") + query.lastError().text()};
        while (query.next())
            values << query.value(0).toString();
        return values;
    }
    QList<Row> rows() const
    {
        QSqlQuery query(QSqlDatabase::database(Name));
        query.exec("SELECT id, word, len, size, sound FROM sounds ORDER BY id");
        QList<Row> rows;
        while (query.next())
            rows.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2),
                         query.value(3).toLongLong(), query.value(4).toByteArray()});
        return rows;
    }

private:
    static constexpr const char *Name = "reader";
};

class DatabaseRun
{
public:
    DatabaseRun() { settings.soxPath = TestTakes::SoxPath(); }
    // Lists the folder anew at each call, so a second start on the same engine sees files added or
    // removed in between. The result is empty on success and otherwise holds the reason.
    std::optional<QString> start()
    {
        engine.prepare(database(), takesDir.path(), ListTakes(takesDir.path()), settings);
        return EngineSteps::Start(engine);
    }
    void runToEnd()
    {
        const auto problem = start();
        QVERIFY2(!problem, problem ? qPrintable(*problem) : "");
        // The test drives the engine itself, with no BatchRun, which lets other tests stop at a
        // chosen position.
        while (!engine.isFinished())
            EngineSteps::Turn(engine);
    }
    QString database() const { return outDir.filePath("sounds.db"); }
    QString blobFile(const QByteArray &bytes, const QString &name) const
    {
        QFile file(outDir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        // The path is returned even if the file could not be opened. The file is closed on leaving
        // the function, before the caller reads it.
        return file.fileName();
    }

    QTemporaryDir takesDir;
    QTemporaryDir outDir;
    DatabaseSettings settings;
    // Declared last and so destroyed first, while both folders still exist.
    DatabaseEngine engine;
};

} // namespace

class TestDatabaseEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void storesRowsInOrder();
    void storesSoundInChosenType_data();
    void storesSoundInChosenType();
    void keepsEachTakesOwnSound();
    void replacesExistingDatabase();
    void reportsDatabaseThatCannotBeReplaced();
    void reportsFolderWhereNothingCanBeWritten();
    void cancelOrFailureLeavesOldDatabase_data();
    void cancelOrFailureLeavesOldDatabase();
    void createsEmptyTableWithoutTakes();
    void reportsFailedTakes();
    void spellsCommandLine();
};

void TestDatabaseEngine::storesRowsInOrder()
{
    DatabaseRun run;
    TestTakes::WriteWav(run.takesDir.filePath("б.wav"), 22050);
    // The apostrophe and comma would break an SQL statement put together from plain text.
    TestTakes::WriteWav(run.takesDir.filePath("it's, ok!.wav"), 4410);
    TestTakes::WriteWav(run.takesDir.filePath("temp.wav"), 8820);
    run.runToEnd();
    QCOMPARE(run.engine.finalMessage(), QStringLiteral("Операция завершена"));

    DatabaseReader reader(run.database());
    // SQLite keeps the text of the statement, so a change of spacing in the engine's CREATE TABLE
    // fails here too.
    QCOMPARE(reader.select("SELECT sql FROM sqlite_master WHERE name = 'sounds'"),
             QStringList{"CREATE TABLE sounds (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,"
                         "word TEXT NOT NULL,len REAL,size INTEGER,sound BLOB)"});
    const QList<Row> rows = reader.rows();
    QCOMPARE(rows.size(), 3);
    // Ids follow the listing and not the order of writing: "б" was written first but comes last,
    // with id 3.
    const QStringList words = {"it's, ok!", "temp", "б"};
    // Frames divided by the rate of 44100: 4410 give 0.1 seconds, 8820 give 0.2 and 22050 give
    // 0.5.
    const QList<double> lengths = {0.1, 0.2, 0.5};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(rows[i].id, qint64(i + 1));
        QCOMPARE(rows[i].word, words[i]);
        QCOMPARE(rows[i].len.toDouble(), lengths[i]);
        QCOMPARE(rows[i].size, qint64(rows[i].sound.size()));
    }
    // The take named like the old temporary file is still there, untouched.
    QCOMPARE(TestTakes::Layout(run.takesDir.filePath("temp.wav")), QStringLiteral("44100/1/8820"));
    // The engine may not leave files of its own among the takes.
    QCOMPARE(QDir(run.takesDir.path()).entryList(QDir::Files).size(), 3);
    QVERIFY(run.engine.temporaryFolder().isEmpty());
}

void TestDatabaseEngine::storesSoundInChosenType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("layoutStart");
    QTest::addColumn<int>("bits");
    // 4410 frames at 44100 last 0.1 seconds, which is 4800 frames at 48000. The MP3 row leaves the
    // count open, as MP3 encoding pads the sound. Bits are 0 where the file is not a WAV.
    QTest::newRow("wav 24 bit stereo 48000") << int(FileType::Wav) << "WAV"
                                             << "48000/2/4800" << 24;
    QTest::newRow("mp3") << int(FileType::Mp3) << "MPEG"
                         << "48000/2/" << 0;
    QTest::newRow("ogg") << int(FileType::Ogg) << "OGG"
                         << "48000/2/4800" << 0;
}

void TestDatabaseEngine::storesSoundInChosenType()
{
    QFETCH(int, type);
    QFETCH(QString, container);
    QFETCH(QString, layoutStart);
    QFETCH(int, bits);
    DatabaseRun run;
    TestTakes::WriteWav(run.takesDir.filePath("a.wav"), 4410);
    run.settings.output.type = FileType(type);
    run.settings.output.sample = {"24", 2, "48000"};
    run.runToEnd();
    DatabaseReader reader(run.database());
    const QList<Row> rows = reader.rows();
    QCOMPARE(rows.size(), 1);
    const QString file = run.blobFile(rows[0].sound, "blob");
    QCOMPARE(TestTakes::Container(file), container);
    QVERIFY2(TestTakes::Layout(file).startsWith(layoutStart), qPrintable(TestTakes::Layout(file)));
    QCOMPARE(TestTakes::WavBits(file), bits);
    // The size column must count the stored bytes, not those of the original take.
    QCOMPARE(rows[0].size, QFileInfo(file).size());
}

void TestDatabaseEngine::keepsEachTakesOwnSound()
{
    DatabaseRun run;
    TestTakes::WriteWav(run.takesDir.filePath("x.wav"), 4410);
    // Differs from the first name only in the case of the extension, so both give the word "x".
    // Different lengths show whether one sound was stored twice. The test needs a file system that
    // tells case apart.
    TestTakes::WriteWav(run.takesDir.filePath("x.WAV"), 13230);
    run.runToEnd();
    DatabaseReader reader(run.database());
    const QList<Row> rows = reader.rows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].word, rows[1].word);
    QStringList layouts;
    for (const Row &row : rows)
        layouts << TestTakes::Layout(run.blobFile(row.sound, QString::number(row.id)));
    layouts.sort();
    // Sorted as text, so 13230 comes before 4410.
    QCOMPARE(layouts, QStringList({"44100/1/13230", "44100/1/4410"}));
}

void TestDatabaseEngine::replacesExistingDatabase()
{
    DatabaseRun run;
    {
        QFile old(run.database());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older file that is not even a database");
    }
    TestTakes::WriteWav(run.takesDir.filePath("a.wav"), 441);
    run.runToEnd();
    DatabaseReader reader(run.database());
    // AUTOINCREMENT makes SQLite add a table of its own, sqlite_sequence, which the pattern leaves
    // out.
    QCOMPARE(reader.select("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                           "'sqlite_%'"),
             QStringList{"sounds"});
    QCOMPARE(reader.select("SELECT word FROM sounds"), QStringList{"a"});
}

void TestDatabaseEngine::reportsDatabaseThatCannotBeReplaced()
{
    DatabaseRun run;
    // A folder takes the database's place, and having something inside it cannot be removed like
    // an empty one.
    QVERIFY(QDir(run.outDir.path()).mkpath("sounds.db/inside"));
    // The problem is reported by start(), before a single take is converted.
    QCOMPARE(run.start(), std::optional<QString>(QStringLiteral("Не могу заменить файл \"%1\": Is "
                                                                "a directory")
                                                     .arg(run.database())));
    QVERIFY(QFileInfo(run.database()).isDir());
    QVERIFY(!run.engine.isRunning());
}

void TestDatabaseEngine::reportsFolderWhereNothingCanBeWritten()
{
    if (geteuid() == 0)
        QSKIP("folder permissions do not bind the superuser");
    DatabaseRun run;
    {
        QFile old(run.database());
        QVERIFY(old.open(QIODevice::WriteOnly));
    }
    // The folder can still be listed and entered, but no file in it can be created, renamed or
    // removed.
    QFile::setPermissions(run.outDir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const auto problem = run.start();
    // Restored before the comparison, because a failed QCOMPARE leaves the function at once and
    // the temporary folder could then not be cleaned up.
    QFile::setPermissions(run.outDir.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(
        problem,
        std::optional<QString>(
            QStringLiteral("Не могу заменить файл \"%1\": Permission denied").arg(run.database())));
}

void TestDatabaseEngine::cancelOrFailureLeavesOldDatabase_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancel in the middle") << true;
    QTest::newRow("SoX cannot start") << false;
}

void TestDatabaseEngine::cancelOrFailureLeavesOldDatabase()
{
    QFETCH(bool, cancel);
    DatabaseRun run;
    TestTakes::WriteWav(run.takesDir.filePath("old.wav"), 441);
    run.runToEnd();
    // Without this take the second run cannot produce the word "old", so finding it at the end
    // proves that the first database survived.
    QFile::remove(run.takesDir.filePath("old.wav"));
    QFile old(run.database());
    QVERIFY(old.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = old.readAll();
    old.close();
    // Forty takes leave plenty of work after position 2, where the cancelling row stops.
    for (int i = 0; i < 40; ++i)
        TestTakes::WriteWav(run.takesDir.filePath(QStringLiteral("n%1.wav").arg(i)), 441);
    if (!cancel)
        run.settings.soxPath = "/nonexistent/sox";

    QVERIFY(!run.start());
    // Kept now because the engine forgets the path once it is done, and the test must still check
    // that the folder is gone.
    const QString privateFolder = run.engine.temporaryFolder();
    QVERIFY(QFileInfo(privateFolder).isDir());
    // The cancelling row turns until two takes are done; the other runs until the engine gives up
    // by itself.
    while (cancel ? run.engine.position() < 2 : !run.engine.isFinished())
        EngineSteps::Turn(run.engine);
    if (cancel)
        run.engine.cancel();
    else
        QVERIFY(run.engine.report().isFatal());
    QVERIFY(!run.engine.isRunning());
    QVERIFY(!QFile::exists(privateFolder));
    // Opens the path again, so a replaced file would be read and noticed.
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), oldBytes);
    // Nothing but the old database beside it: no half-built one under another name.
    QCOMPARE(QDir(run.outDir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"sounds.db"});
    DatabaseReader reader(run.database());
    QCOMPARE(reader.select("SELECT word FROM sounds ORDER BY id"), QStringList({"old"}));
}

void TestDatabaseEngine::createsEmptyTableWithoutTakes()
{
    DatabaseRun run;
    run.runToEnd();
    QCOMPARE(run.engine.finalMessage(), QStringLiteral("Операция завершена"));
    DatabaseReader reader(run.database());
    // No takes is not an error: the database is still written, with the table in place and no
    // rows.
    QCOMPARE(reader.select("SELECT COUNT(*) FROM sounds"), QStringList{"0"});
}

void TestDatabaseEngine::reportsFailedTakes()
{
    DatabaseRun run;
    TestTakes::WriteWav(run.takesDir.filePath("a.wav"), 441);
    TestTakes::WriteGarbage(run.takesDir.filePath("b.wav"));
    TestTakes::WriteWav(run.takesDir.filePath("c.wav"), 441);
    run.runToEnd();
    const QString message = run.engine.finalMessage();
    QVERIFY2(message.startsWith("Операция завершена с ошибками.\nНе обработано файлов: 1 из 3.\n"
                                "Первая ошибка: \"b.wav\": SoX завершился с кодом 2"),
             qPrintable(message));
    DatabaseReader reader(run.database());
    // A failed take leaves no row behind, and the takes after it are still stored.
    QCOMPARE(reader.select("SELECT word FROM sounds ORDER BY id"), QStringList({"a", "c"}));
}

void TestDatabaseEngine::spellsCommandLine()
{
    DatabaseSettings settings;
    settings.soxPath = "sox";
    // Bits 16, one channel and rate 44100 are the defaults. The target path is taken as given, and
    // WAV has no -C option.
    QCOMPARE(DatabaseEngine::Command("a.wav", "/p/temp.wav", settings).text(),
             QStringLiteral(
                 "\"sox\" -R \"a.wav\"  --bits 16 --channels 1 --rate 44100 \"/p/temp.wav\""));
    // Changing the type adds only the compression value; --bits stays for MP3 and OGG here, unlike
    // in the dataset command.
    settings.output.type = FileType::Mp3;
    QCOMPARE(DatabaseEngine::Command("a.wav", "/p/temp.mp3", settings).text(),
             QStringLiteral("\"sox\" -R \"a.wav\"  --bits 16 --channels 1 --rate 44100 -C 128.50 "
                            "\"/p/temp.mp3\""));
    settings.output.type = FileType::Ogg;
    QCOMPARE(DatabaseEngine::Command("a.wav", "/p/temp.ogg", settings).text(),
             QStringLiteral("\"sox\" -R \"a.wav\"  --bits 16 --channels 1 --rate 44100 -C 3 "
                            "\"/p/temp.ogg\""));
}

QTEST_GUILESS_MAIN(TestDatabaseEngine)
#include "tst_DatabaseEngine.moc"
