/*
 * Checks that takes whose names clash or contain awkward characters all reach the output, through
 * conversion, merging, the database and the dataset. init() writes the takes of AwkwardTakes with
 * lengths of 4410 frames times their position, so a length read back from an output tells which
 * take it came from. Files need distinct names and so get numbered suffixes, while index lines and
 * database rows keep the take's own word even when it repeats. Most tests run a whole command
 * through Run() and then inspect the files it wrote.
 */
#include "ExportCommandLine.h"
#include "OutputWords.h"
#include "TakeNames.h"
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

// word → length in frames at 44100 Hz, as read back from a database.
QMultiMap<QString, qint64> Rows(const QString &path)
{
    // A multimap, since two rows may hold the same word and a plain map would keep just one of
    // them.
    QMultiMap<QString, qint64> rows;
    {
        // The inner scope destroys the query and the connection handle before removeDatabase(),
        // which would otherwise warn that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "rows");
        db.setDatabaseName(path);
        QSqlQuery query(db);
        // If opening or querying fails, the map stays empty and the caller's comparison fails.
        // Lengths are stored in seconds and rounded back to frames: 0.1 × 44100 gives 4410.
        if (db.open() && query.exec(QStringLiteral("SELECT word, len FROM sounds")))
            while (query.next())
                rows.insert(query.value(0).toString(), qRound64(query.value(1).toDouble() * 44100));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rows"));
    return rows;
}

// Takes that the old splitting at a backslash or a case-blind extension
// would write onto each other. Lengths tell them apart: 0.1 s, 0.2 s, ...
const QStringList AwkwardTakes = {"b.wav", "x\\b.wav", "x.WAV", "x.wav", "x (2).wav"};

} // namespace

// Every take reaches the output under a name of its own.
class TestTakeNameOutputs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A failure in initTestCase() keeps the other tests from running, so a machine without sox
    // gives one clear message.
    void initTestCase() { QVERIFY2(!TestTakes::SoxPath().isEmpty(), "sox must be installed"); }

    // Runs before each test and each data row, so outputs never mix. The third take, "x.WAV", gets
    // 4410 × 3 = 13230 frames, or 0.3 s.
    void init()
    {
        m_takes = std::make_unique<QTemporaryDir>();
        m_out = std::make_unique<QTemporaryDir>();
        for (int i = 0; i < AwkwardTakes.size(); ++i)
            TestTakes::WriteWav(m_takes->filePath(AwkwardTakes[i]), 4410 * (i + 1));
    }

    // Words are expected in the order of the takes, one for each.
    void uniqueWords_data()
    {
        QTest::addColumn<QStringList>("takes");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("all different")
            << QStringList{"a.wav", "b.wav"} << true << QStringList{"a", "b"};
        QTest::newRow("backslash is part of the name")
            << QStringList{"b.wav", "x\\b.wav"} << true << QStringList{"b", "x\\b"};
        // The extension is cut whatever its case, so both takes give "x" and the later one is
        // numbered.
        QTest::newRow("extension case")
            << QStringList{"x.WAV", "x.wav"} << true << QStringList{"x", "x (2)"};
        // Compared without case the two words clash, yet the second keeps its own spelling: "x
        // (2)", not "X (2)".
        QTest::newRow("word case, files")
            << QStringList{"X.wav", "x.wav"} << false << QStringList{"X", "x (2)"};
        QTest::newRow("word case, rows")
            << QStringList{"X.wav", "x.wav"} << true << QStringList{"X", "x"};
        // The first take gets "x". The second cannot have "x (2)", which is the third take's own
        // word, so it becomes "x (3)"; the third keeps its word and the fourth moves on to "x
        // (4)".
        QTest::newRow("another take's own word is skipped")
            << QStringList{"x.WAV", "x.wav", "x (2).wav", "x.Wav"} << true
            << QStringList{"x", "x (3)", "x (2)", "x (4)"};
        // The folder is dropped and only the last extension is cut, so the inner dot stays.
        QTest::newRow("folder part") << QStringList{"d/a.b.wav"} << true << QStringList{"a.b"};
    }
    void uniqueWords()
    {
        QFETCH(QStringList, takes);
        QFETCH(bool, caseSensitive);
        QFETCH(QStringList, words);
        QCOMPARE(
            OutputWords::Unique(takes, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive),
            words);
    }

    // A word whose output name fits is written, however long its staged name
    // would be in full: 120 Cyrillic letters are 240 bytes.
    void longWordsAreWritten_data()
    {
        // TAKES, OUT and WORD are placeholders. Qt Test calls this slot once, before init() has
        // run for any of the rows, so the real folders are not known yet.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");
        QTest::newRow("convert to ogg") << QStringList{"convert", "TAKES", "OUT"} << "OUT/WORD.ogg";
        QTest::newRow("convert to mp3")
            << QStringList{"convert", "--format", "mp3", "TAKES", "OUT"} << "OUT/WORD.mp3";
        QTest::newRow("merge") << QStringList{"merge", "TAKES", "OUT/WORD.wav"} << "OUT/WORD.dat";
        QTest::newRow("database") << QStringList{"db", "TAKES", "OUT/WORD.db"} << "OUT/WORD.db";
    }
    void longWordsAreWritten()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        // Each letter takes two bytes in UTF-8. With ".ogg" the name is 244 bytes, within the
        // usual limit of 255. A staged name in full would add a dot, ".lexivo-", a process id and
        // a number: with a four-digit id, 1 + 240 + 8 + 4 + 2 + 4 = 259 bytes, which is too long.
        const QString word = QString(120, QChar(0x0436));
        QTemporaryDir takes;
        TestTakes::WriteWav(takes.filePath(word + QStringLiteral(".wav")), 4410);
        for (QString &argument : arguments)
            argument.replace(QStringLiteral("TAKES"), takes.path())
                .replace(QStringLiteral("OUT"), m_out->path())
                .replace(QStringLiteral("WORD"), word);
        output.replace(QStringLiteral("OUT"), m_out->path()).replace(QStringLiteral("WORD"), word);

        const Outcome outcome = Run(arguments);

        QVERIFY2(outcome.status == 0, qPrintable(outcome.err));
        // QFileInfo gives size 0 for a missing file, so this checks both that the output exists
        // and that it is not empty.
        QVERIFY(QFileInfo(output).size() > 0);
        // Hidden files are listed so that a staged file left behind would show up.
        QCOMPARE(QDir(m_out->path()).entryList(QDir::Hidden | QDir::Files).filter(".lexivo-"),
                 QStringList());
    }

    // Words that leave nothing of a name get an id, and their twins a suffix
    // before the extension: no hidden ".ogg", no ".ogg_2".
    void emptyPatternNames()
    {
        QTemporaryDir takes;
        // The space and the dash both reduce to nothing, so both takes get "_1" and the second
        // becomes "_1_2". The Cyrillic letter is kept as it is.
        for (const char *name : {" .wav", "-.wav", "а.wav"})
            TestTakes::WriteWav(takes.filePath(QString::fromUtf8(name)), 4410);
        const QString out = m_out->filePath(QStringLiteral("commons"));

        const Outcome outcome =
            Run({"dataset", "--manifest", "commons", "--pattern", "{word}", takes.path(), out});

        QVERIFY2(outcome.status == 0, qPrintable(outcome.err));
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"_1.ogg", "_1_2.ogg", "а.ogg"}));
    }

    void conversionKeepsEveryTake()
    {
        const Outcome outcome = Run({"convert", "--format", "ogg", m_takes->path(), m_out->path()});
        QCOMPARE(outcome.status, 0);
        QVERIFY2(outcome.out.startsWith(QStringLiteral("Задание выполнено.\n")),
                 qPrintable(outcome.out));
        // A take written under another name is reported but is not an error: the status above is
        // still 0.
        QVERIFY2(outcome.out.contains(QStringLiteral("\"x.wav\" → \"x (3).ogg\"")),
                 qPrintable(outcome.out));
        // In the order of AwkwardTakes, so entry i must be 4410 × (i + 1) frames long. "x.wav"
        // becomes "x (3)" because "x (2)" belongs to the fifth take.
        const QStringList expected = {"b.ogg", "x\\b.ogg", "x.ogg", "x (3).ogg", "x (2).ogg"};
        // The count catches surplus files, which the loop below would not notice.
        QCOMPARE(QDir(m_out->path()).entryList(QDir::Files).size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(TestTakes::Layout(m_out->filePath(expected[i])),
                     QStringLiteral("44100/1/%1").arg(4410 * (i + 1)));
    }

    void mergeIndexesEveryTake()
    {
        const QString output = m_out->filePath(QStringLiteral("all.wav"));
        const Outcome outcome = Run({"merge", m_takes->path(), output});
        QCOMPARE(outcome.status, 0);
        // "x.wav" and "x.WAV" give two lines of the same word: the summary says so.
        QCOMPARE(outcome.out,
                 QStringLiteral("Задание выполнено.\nОдно слово у нескольких записей (их строки "
                                "не различить, у каждой свой звук): \"x\"\n"));
        // A line holds word, length and start in seconds, and ends in CR LF. Each start is the sum
        // of the lengths before it: 0, 0.1, 0.1 + 0.5 = 0.6, 0.6 + 0.3 = 0.9, 0.9 + 0.4 = 1.3.
        QFile index(m_out->filePath(QStringLiteral("all.dat")));
        QVERIFY(index.open(QIODevice::ReadOnly));
        // Index words are the takes' own words; lines in the list's order.
        QCOMPARE(QString::fromLatin1(index.readAll()),
                 QStringLiteral("b\t0.1\t0\r\nx (2)\t0.5\t0.1\r\nx\t0.3\t0.6\r\nx\t0.4\t0.9\r\n"
                                "x\\b\t0.2\t1.3\r\n"));
        // The five lengths add up to 1.5 s, and 1.5 × 44100 = 66150 frames, so no take is missing
        // or doubled.
        QCOMPARE(TestTakes::Layout(output), QStringLiteral("44100/1/66150"));
    }

    // Rows hold the takes' own words; a backslash no longer cuts one short.
    void databaseStoresEveryTake()
    {
        const QString database = m_out->filePath(QStringLiteral("w.db"));
        const Outcome outcome = Run({"db", m_takes->path(), database});
        QCOMPARE(outcome.status, 0);
        QVERIFY2(outcome.out.contains(QStringLiteral("Одно слово у нескольких записей (их строки "
                                                     "не различить, у каждой свой звук): \"x\"")),
                 qPrintable(outcome.out));
        // The word "x" appears twice, with the lengths of "x.WAV" and "x.wav"; no suffix is added
        // in the database.
        const QMultiMap<QString, qint64> expected = {
            {"b", 4410}, {"x\\b", 8820}, {"x", 13230}, {"x", 17640}, {"x (2)", 22050}};
        QCOMPARE(Rows(database), expected);
    }

    // A TAB, CR or LF would break the index line: such takes are left out of
    // the merge and reported like unreadable ones; the index stays well formed.
    void mergeLeavesOutNamesTheIndexCannotCarry()
    {
        // These three join the five takes from init(), hence "3 из 8" below. Each is a full second
        // long, so one that slipped into the merge would clearly lengthen the output.
        for (const char *name : {"tab\there.wav", "line\nbreak.wav", "carriage\rreturn.wav"})
            TestTakes::WriteWav(m_takes->filePath(QString::fromUtf8(name)), 44100);
        const QString output = m_out->filePath(QStringLiteral("all.wav"));
        const Outcome outcome = Run({"merge", m_takes->path(), output});
        // Status 1 reports the takes left out, yet the merge of the other five is still written
        // and is checked below.
        QCOMPARE(outcome.status, 1);
        QVERIFY2(outcome.err.contains(QStringLiteral("Не обработано файлов: 3 из 8.")),
                 qPrintable(outcome.err));
        QVERIFY2(outcome.err.contains(QStringLiteral("табуляция или перевод строки")),
                 qPrintable(outcome.err));
        QFile index(m_out->filePath(QStringLiteral("all.dat")));
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = index.readAll().split('\n');
        QCOMPARE(lines.size(), 6); // five lines and the empty text after the last CR LF
        // Two TABs make exactly three fields; a word with a TAB of its own would give more.
        for (const QByteArray &line : lines.mid(0, 5))
            QCOMPARE(line.count('\t'), 2);
        QCOMPARE(TestTakes::Layout(output), QStringLiteral("44100/1/66150"));
    }

    void shownNames()
    {
        // Control characters become visible escapes, so a name shown in a message stays on one
        // line.
        QCOMPARE(TakeNames::Shown(QStringLiteral("a\tb\r\nc")), QStringLiteral("a\\tb\\r\\nc"));
        // Spaces and backslashes do not break an index line; only the separators TAB, CR and LF
        // do.
        QVERIFY(TakeNames::FitsIndexLine(QStringLiteral("a b\\c")));
        QVERIFY(!TakeNames::FitsIndexLine(QStringLiteral("a\nb")));
    }

private:
    // Input and output folders are kept apart, so that listings of the output never include the
    // takes. Both are replaced by each init().
    std::unique_ptr<QTemporaryDir> m_takes;
    std::unique_ptr<QTemporaryDir> m_out;
};

QTEST_GUILESS_MAIN(TestTakeNameOutputs)
#include "tst_TakeNameOutputs.moc"
