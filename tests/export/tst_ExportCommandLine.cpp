/*
 * Checks the export command line as a user meets it: exit status, text on the two output streams,
 * and the files left behind. The statuses expected are 0 for success, 1 for a run that failed and
 * 2 for arguments that were refused. init() gives each test a folder with two short takes and an
 * empty output folder, and Run carries out the command. Passing true as its second argument brings
 * the progress bar into the error text.
 */
#include "ExportCommandLine.h"
#include "support/ExportRun.h"
#include "support/TestTakes.h"

#include <QBuffer>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

namespace
{

using ExportRun::Outcome;
using ExportRun::Run;

// Returns -1 when the file cannot be opened or has no sounds table, so a failure is never taken
// for an empty table.
int RowCount(const QString &path)
{
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "count");
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec("SELECT COUNT(*) FROM sounds") && query.next())
                count = query.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("count");
    return count;
}

} // namespace

class TestExportCommandLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void rejectsBadArguments_data();
    void rejectsBadArguments();
    void printsHelp();
    void convertsFolder();
    void exitsWithOneWhenTakesFail();
    void failedConversionLeavesNoNewFolder();
    void mergesFolder();
    void mergesStereoTakeAmongMonoOnes();
    void exportsDatabase();
    void drawsBarOnTerminal();

private:
    // Made anew by init() for every test and data row; the previous directories are deleted with
    // their contents.
    std::unique_ptr<QTemporaryDir> m_takes;
    std::unique_ptr<QTemporaryDir> m_out;
};

void TestExportCommandLine::init()
{
    m_takes = std::make_unique<QTemporaryDir>();
    m_out = std::make_unique<QTemporaryDir>();
    // 4410 frames last 0.1 s at 44100 Hz and 8820 last 0.2 s. The merge tests count on these
    // lengths.
    TestTakes::WriteWav(m_takes->filePath("мама.wav"), 4410);
    TestTakes::WriteWav(m_takes->filePath("it's.wav"), 8820);
}

void TestExportCommandLine::rejectsBadArguments_data()
{
    // TAKES and OUT stand for folders that do not exist yet: QTest fills this table before it
    // calls init() for the rows. The test puts the real paths in.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("problem");
    QTest::newRow("nothing") << QStringList{} << "нужна команда";
    QTest::newRow("unknown command") << QStringList{"burn", "TAKES", "OUT"} << "нужна команда";
    QTest::newRow("bad option") << QStringList{"convert", "--format", "wav", "TAKES", "OUT"}
                                << "недопустимое значение --format";
    QTest::newRow("missing takes folder")
        << QStringList{"convert", "/nonexistent/takes", "OUT"} << "нет папки с записями";
    QTest::newRow("merge into unknown type")
        << QStringList{"merge", "TAKES", "OUT/all.flac"} << "должно быть расширение";
}

void TestExportCommandLine::rejectsBadArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, problem);
    // Replaces inside longer strings too, so "OUT/all.flac" becomes a file in the output folder.
    arguments.replaceInStrings("TAKES", m_takes->path());
    arguments.replaceInStrings("OUT", m_out->path());
    const Outcome outcome = Run(arguments);
    QCOMPARE(outcome.status, 2);
    QVERIFY2(outcome.err.contains(problem), qPrintable(outcome.err));
    // The usage text has to follow whatever the problem was.
    QVERIFY(outcome.err.contains("lexivo export merge"));
    QVERIFY(QDir(m_out->path()).isEmpty());
}

void TestExportCommandLine::printsHelp()
{
    const Outcome outcome = Run({"--help"});
    QCOMPARE(outcome.status, 0);
    QVERIFY(outcome.out.contains("--ogg-quality -1..10"));
}

void TestExportCommandLine::convertsFolder()
{
    // Neither "new" nor "folder" exists, so the command has to make both levels.
    const QString target = m_out->filePath("new/folder");
    const Outcome outcome =
        Run({"convert", "--format", "mp3", "--mp3-bitrate", "400", m_takes->path(), target});
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.out, QStringLiteral("Задание выполнено\n"));
    QCOMPARE(outcome.err, QString());
    QCOMPARE(QDir(target).entryList(QDir::Files, QDir::Name),
             QStringList({"it's.mp3", "мама.mp3"}));
    QCOMPARE(TestTakes::Container(QDir(target).filePath("мама.mp3")), QStringLiteral("MPEG"));
}

void TestExportCommandLine::exitsWithOneWhenTakesFail()
{
    // One bad take among three: the run ends with status 1, yet the good ones are still converted,
    // to ogg as no format is named.
    TestTakes::WriteGarbage(m_takes->filePath("broken.wav"));
    const Outcome failed = Run({"convert", m_takes->path(), m_out->path()});
    QCOMPARE(failed.status, 1);
    QVERIFY2(failed.err.contains("Не обработано файлов: 1 из 3.\nПервая ошибка: \"broken.wav\""),
             qPrintable(failed.err));
    QVERIFY(QFile::exists(m_out->filePath("мама.ogg")));

    const Outcome noSox =
        Run({"db", "--sox", "/nonexistent/sox", m_takes->path(), m_out->filePath("s.db")});
    // A SoX that cannot be started counts as a failed run, not as a bad argument, hence 1 and not
    // 2.
    QCOMPARE(noSox.status, 1);
    QVERIFY2(noSox.err.contains("не удалось запустить SoX (\"/nonexistent/sox\")"),
             qPrintable(noSox.err));
}

// A folder the conversion made goes again when the run fails before it writes
// anything; a folder that was there stays.
void TestExportCommandLine::failedConversionLeavesNoNewFolder()
{
    QTemporaryDir empty;
    const QString target = m_out->filePath("new/folder");
    const Outcome nothingListed = Run({"convert", empty.path(), target});
    QCOMPARE(nothingListed.status, 1);
    QVERIFY(nothingListed.err.contains("Нет записей"));
    // The output root must be empty again, so the parent "new" has to go along with "folder".
    QVERIFY(QDir(m_out->path()).isEmpty());

    const Outcome noSox = Run({"convert", "--sox", "/nonexistent/sox", m_takes->path(), target});
    QCOMPARE(noSox.status, 1);
    QVERIFY(QDir(m_out->path()).isEmpty());

    // Here the target is the existing root itself, which must outlive the failure.
    const Outcome intoOldFolder =
        Run({"convert", "--sox", "/nonexistent/sox", m_takes->path(), m_out->path()});
    QCOMPARE(intoOldFolder.status, 1);
    QVERIFY(QFileInfo(m_out->path()).isDir());
}

void TestExportCommandLine::mergesFolder()
{
    const QString output = m_out->filePath("all.wav");
    const Outcome outcome = Run({"merge", "--rate", "48000", m_takes->path(), output}, true);
    QCOMPARE(outcome.status, 0);
    // The parts are rate, channels and frames: 0.2 s and 0.1 s make 0.3 s, and 0.3 × 48000 is
    // 14400.
    QCOMPARE(TestTakes::Layout(output), QStringLiteral("48000/1/14400"));
    QFile index(m_out->filePath("all.dat"));
    QVERIFY(index.open(QIODevice::ReadOnly));
    // Each row holds the word, its length and its start. "it's" comes first at 0 and lasts 0.2 s,
    // so "мама" starts at 0.2. Cyrillic letters take one byte each, so this is not UTF-8.
    QCOMPARE(index.readAll(), QByteArray("it's\t0.2\t0\r\n\xEC\xE0\xEC\xE0\t0.1\t0.2\r\n"));
    // The system's SoX joins in one pass: one unit, counted once it has ended.
    QVERIFY2(
        outcome.err.contains("Объединение аудиофайлов [" + QString(30, '#') + "] 1 из 1\x1b[K"),
        qPrintable(outcome.err));
}

void TestExportCommandLine::mergesStereoTakeAmongMonoOnes()
{
    // 2205 frames at 22050 Hz are 0.1 s, in two channels, so this take differs from the others in
    // both rate and layout.
    TestTakes::WriteWav(m_takes->filePath("стерео.wav"), 2205, 22050, 2);
    const QString output = m_out->filePath("all.wav");
    const Outcome outcome = Run({"merge", "--channels", "1", m_takes->path(), output});
    QCOMPARE(outcome.status, 0);
    QVERIFY2(outcome.out.contains("Приведены к 44100 Гц, каналов: 1: \"стерео.wav\" (22050 Гц, "
                                  "каналов: 2)"),
             qPrintable(outcome.out));
    // 0.2 + 0.1 + 0.1 s is 0.4 s, and 0.4 × 44100 is 17640 frames. The odd take was resampled, not
    // just appended.
    QCOMPARE(TestTakes::Layout(output), QStringLiteral("44100/1/17640"));
    QFile index(m_out->filePath("all.dat"));
    QVERIFY(index.open(QIODevice::ReadOnly));
    // The third take starts at 0.3, the sum of the two lengths before it.
    QCOMPARE(index.readAll(), QByteArray("it's\t0.2\t0\r\n\xEC\xE0\xEC\xE0\t0.1\t0."
                                         "2\r\n\xF1\xF2\xE5\xF0\xE5\xEE\t0.1\t0.3\r\n"));
}

void TestExportCommandLine::exportsDatabase()
{
    const QString database = m_out->filePath("words.db");
    const Outcome outcome = Run({"db", "--type", "ogg", m_takes->path(), database});
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.out, QStringLiteral("Операция завершена\n"));
    // One row for each of the two takes.
    QCOMPARE(RowCount(database), 2);
}

void TestExportCommandLine::drawsBarOnTerminal()
{
    const Outcome outcome = Run({"convert", m_takes->path(), m_out->path()}, true);
    QCOMPARE(outcome.status, 0);
    // The bar is 30 cells wide, so one take of two fills 15. The leading carriage return draws it
    // over the previous state.
    QVERIFY2(outcome.err.contains("\rПреобразование [###############...............] 1 из 2"),
             qPrintable(outcome.err));
    // The last state clears the rest of its line and ends with a newline, so later output starts
    // on a line of its own.
    QVERIFY(outcome.err.endsWith("2 из 2\x1b[K\n"));
}

QTEST_GUILESS_MAIN(TestExportCommandLine)
#include "tst_ExportCommandLine.moc"
