/*
 * Turns the conversion, database and merge engines inside the test process, with wrapper scripts
 * that fix when each SoX run ends, fails or hangs. Each test prepares an engine with the script as
 * its SoX, starts it through EngineSteps and turns it with TurnUntil until it finishes or reaches
 * the wanted state. Then the test reads the engine's message and the files on disk, in the cancel
 * tests after stopping the engine. TMPDIR is set once for the whole class, so the work folders of
 * all tests lie below m_systemTemp.
 */
#include "ConversionEngine.h"
#include "DatabaseEngine.h"
#include "MergeEngine.h"
#include "TakeListing.h"
#include "support/EngineSteps.h"
#include "support/SoxWrapper.h"
#include "support/TestTakes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace lexivo;

namespace
{

// Hidden files count as well, so a partial output under a dot name cannot be missed.
QStringList FilesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A missing file gives an empty list, and the line break at the end of the last line adds no empty
// item.
QStringList LinesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Gives each row as "id:word", such as "1:t0", in the order of the ids. A database that cannot be
// opened or read gives an empty list.
QStringList WordsIn(const QString &database)
{
    QStringList words;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "words");
        db.setDatabaseName(database);
        QSqlQuery query(db);
        if (db.open() && query.exec("SELECT id, word FROM sounds ORDER BY id"))
            while (query.next())
                words << query.value(0).toString() + ":" + query.value(1).toString();
    }
    // The connection may be removed only when no object uses it any more; the inner block above
    // destroys the query and the handle first.
    QSqlDatabase::removeDatabase("words");
    return words;
}

// Turns the engine until `done` holds or 30 s have passed; a tick wakes the
// loop while every SoX run of the engine hangs.
bool TurnUntil(BatchEngine &engine, const std::function<bool()> &done)
{
    QTimer tick;
    tick.start(20);
    const QDeadlineTimer deadline(30000);
    while (!done() && !engine.isFinished() && !deadline.hasExpired())
        EngineSteps::Turn(engine);
    // The condition is asked once more, so the result is true also when the engine finished and
    // met it in the same turn, and false when the time ran out.
    return done();
}

} // namespace

// Several SoX runs at once: results in the list's order whatever order the runs
// end in, one failing run among others, a stop in the middle, and the merge's
// work folder kept small.
class TestExportParallel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void handsResultsBackInListOrder_data();
    void handsResultsBackInListOrder();
    void reportsOneFailingRunAndFinishesTheOthers_data();
    void reportsOneFailingRunAndFinishesTheOthers();
    void cancelLeavesNoPartialConversion();
    void cancelLeavesNoMergeWork();
    void mergeWorkFolderStaysWithinTwiceTheTakes();

private:
    QTemporaryDir m_systemTemp; // the work folders of the runs (and the tests' folders) go here
};

void TestExportParallel::initTestCase()
{
    QVERIFY2(!TestTakes::SoxPath().isEmpty(), "sox must be installed");
    // QTemporaryDir and the processes started from here read TMPDIR, so it has to be set before
    // the first test makes a folder.
    qputenv("TMPDIR", QFile::encodeName(m_systemTemp.path()));
}

void TestExportParallel::handsResultsBackInListOrder_data()
{
    QTest::addColumn<bool>("database");
    QTest::newRow("convert") << false;
    QTest::newRow("database") << true;
}

void TestExportParallel::handsResultsBackInListOrder()
{
    QFETCH(bool, database);
    QTemporaryDir takes, out, scripts;
    for (int i = 0; i < 6; ++i) {
        const QString path = takes.filePath(QStringLiteral("t%1.wav").arg(i));
        // Two of the six takes are not sound files. They lie between good ones, so a gap in the
        // results or a wrong first error would show.
        if (i == 1 || i == 4)
            TestTakes::WriteGarbage(path);
        else
            TestTakes::WriteWav(path, 441);
    }
    // Take N starts only once take N + 1 has ended: the last take ends first.
    const QString log = scripts.filePath("ended.log");
    // Gates 0 to 4 are enough for six takes, as the last take waits for none.
    for (int i = 0; i < 5; ++i)
        SoxWrapper::MakeGate(scripts.filePath(QStringLiteral("gate%1").arg(i)));
    // The digit is the second character of the input name: 3 for "t3.wav". Take 5 runs at once,
    // writes its name to the log and opens gate 4; take 4 then runs and opens gate 3, and so on
    // down to take 0, which opens none. The status is kept in a variable because a garbage take
    // must still open the next gate before it reports its failure.
    const QString sox = SoxWrapper::Write(
        scripts.path(), QStringLiteral("n=${INPUT:1:1}\n"
                                       "[ \"$n\" = 5 ] || read -r _ < '%2/gate'$n\n"
                                       "\"$SOX\" \"$@\"; status=$?\n"
                                       "echo \"$INPUT\" >> '%1'\n"
                                       "[ \"$n\" = 0 ] || echo go > '%2/gate'$((n - 1))\n"
                                       "exit $status")
                            .arg(log, scripts.path()));
    const QStringList names = ListTakes(takes.path());
    QString message;
    if (database) {
        DatabaseEngine engine;
        const QString path = out.filePath("s.db");
        DatabaseSettings settings;
        settings.soxPath = sox;
        engine.prepare(path, takes.path(), names, settings);
        // All six runs have to be under way together. With fewer slots the last take would not
        // start while the earlier ones wait for it, and the engine would stand still.
        engine.setJobs(6);
        QVERIFY(!EngineSteps::Start(engine));
        QVERIFY(TurnUntil(engine, [&engine] { return engine.isFinished(); }));
        message = engine.finalMessage();
        // The ids follow the list although the runs ended in reverse, and the failed t1 and t4
        // leave no gap in the numbers.
        QCOMPARE(WordsIn(path), QStringList({"1:t0", "2:t2", "3:t3", "4:t5"}));
    } else {
        ConversionEngine engine;
        ConversionSettings settings;
        settings.soxPath = sox;
        settings.takesFolder = takes.path();
        settings.targetFolder = out.path();
        engine.prepare(names, settings);
        engine.setJobs(6);
        QVERIFY(!EngineSteps::Start(engine));
        QVERIFY(TurnUntil(engine, [&engine] { return engine.isFinished(); }));
        message = engine.finalMessage();
        // The listing is sorted by name and says nothing about order; for a conversion the order
        // shows in the final message checked below.
        QCOMPARE(FilesIn(out.path()), QStringList({"t0.ogg", "t2.ogg", "t3.ogg", "t5.ogg"}));
    }
    const QStringList ended = LinesOf(log);
    QCOMPARE(ended.size(), 6);
    // Makes sure that the runs really ended in reverse; otherwise the checks of the order would
    // prove nothing.
    QCOMPARE(ended, QStringList({"t5.wav", "t4.wav", "t3.wav", "t2.wav", "t1.wav", "t0.wav"}));
    // Take 4 failed before take 1 did, yet t1.wav must be named as the first error because it
    // comes first in the list.
    QVERIFY2(message.contains("Не обработано файлов: 2 из 6.\nПервая ошибка: \"t1.wav\""),
             qPrintable(message));
}

void TestExportParallel::reportsOneFailingRunAndFinishesTheOthers_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");
    // Each failure is a piece of shell that ends with its own exit, so t3.wav never reaches the
    // normal SoX call after it. This one ends before any output is written.
    QTest::newRow("status 2") << "echo 'sox FAIL formats: cannot write' >&2; exit 2"
                              << "SoX завершился с кодом 2: sox FAIL formats: cannot write";
    // The output is complete and the status is 0; only the FAIL line on the error output tells
    // that something went wrong.
    QTest::newRow("FAIL line, status 0")
        << "\"$SOX\" \"$@\"; echo 'sox FAIL sox: No space left on device' >&2; exit 0"
        << "No space left on device";
    // The take has 22050 samples, half a second at 44100 per second; the trim keeps 0.05 s, about
    // 2205 of them. Neither status nor error output tells of it, only the length of the result.
    QTest::newRow("short output, status 0") << "\"$SOX\" \"$@\" trim 0 0.05; exit 0"
                                            << "t3.ogg\" не записан: в нём";
}

void TestExportParallel::reportsOneFailingRunAndFinishesTheOthers()
{
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    QTemporaryDir takes, out, scripts;
    for (int i = 0; i < 8; ++i)
        TestTakes::WriteWav(takes.filePath(QStringLiteral("t%1.wav").arg(i)), 22050);
    const QString sox = SoxWrapper::Write(
        scripts.path(),
        QStringLiteral("if [ \"$INPUT\" = t3.wav ]; then %1; fi\nexec \"$SOX\" \"$@\"")
            .arg(failure));
    ConversionEngine engine;
    ConversionSettings settings;
    settings.soxPath = sox;
    settings.takesFolder = takes.path();
    settings.targetFolder = out.path();
    engine.prepare(ListTakes(takes.path()), settings);
    // Four of the eight takes run at once, so t3 fails while others are running and others still
    // wait for a slot.
    engine.setJobs(4);
    QVERIFY(!EngineSteps::Start(engine));
    QVERIFY(TurnUntil(engine, [&engine] { return engine.isFinished(); }));
    QCOMPARE(engine.report().failureCount(), 1);
    // One bad take is counted but does not end the export; the takes after it have to be converted
    // too.
    QVERIFY(!engine.report().isFatal());
    const QString message = engine.finalMessage();
    QVERIFY2(message.contains("Первая ошибка: \"t3.wav\": "), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    // t3.ogg has to be missing also in the rows where SoX did write a file for it.
    QCOMPARE(FilesIn(out.path()),
             QStringList({"t0.ogg", "t1.ogg", "t2.ogg", "t4.ogg", "t5.ogg", "t6.ogg", "t7.ogg"}));
}

void TestExportParallel::cancelLeavesNoPartialConversion()
{
    QTemporaryDir takes, out, scripts;
    for (int i = 0; i < 6; ++i)
        TestTakes::WriteWav(takes.filePath(QStringLiteral("t%1.wav").arg(i)), 4410);
    // Every take but the first is written whole, and then its run hangs: three
    // runs hang (t1, t2 and t3, which took t0's slot) beside t0.ogg.
    const QString sox = SoxWrapper::Write(
        scripts.path(), "\"$SOX\" \"$@\" || exit\n[ \"$INPUT\" = t0.wav ] || exec sleep 60");
    ConversionEngine engine;
    ConversionSettings settings;
    settings.soxPath = sox;
    settings.takesFolder = takes.path();
    settings.targetFolder = out.path();
    engine.prepare(ListTakes(takes.path()), settings);
    engine.setJobs(3);
    QVERIFY(!EngineSteps::Start(engine));
    // Position 1 means that t0 has been handed back; four files are t0.ogg and the outputs of the
    // three hanging runs. The sizes are checked because a file can exist before anything is
    // written into it.
    QVERIFY(TurnUntil(engine, [&] {
        const QFileInfoList files = QDir(out.path()).entryInfoList(QDir::Files | QDir::Hidden);
        return engine.position() == 1 && files.size() == 4 &&
               std::all_of(files.begin(), files.end(),
                           [](const QFileInfo &f) { return f.size() > 0; });
    }));
    engine.cancel();
    // Checked right after the cancel and again once the processes have ended, since a run that is
    // still dying could bring its file back.
    QCOMPARE(FilesIn(out.path()), QStringList{"t0.ogg"});
    EngineSteps::AwaitProcesses(engine, 10000);
    QVERIFY(!engine.isBusy());
    QCOMPARE(SoxWrapper::ProcessesRunning(sox), 0);
    QCOMPARE(FilesIn(out.path()), QStringList{"t0.ogg"});
    // A cancelled engine must not look like one that has come to its end.
    QVERIFY(!engine.isFinished());
}

void TestExportParallel::cancelLeavesNoMergeWork()
{
    QTemporaryDir takes, out, scripts;
    // The numbers are padded to two digits, t00 to t24, so that sorting by name keeps them in
    // numeric order.
    for (int i = 0; i < 25; ++i)
        TestTakes::WriteWav(
            takes.filePath(QStringLiteral("t%1.wav").arg(i, 2, 10, QLatin1Char('0'))), 441);
    {
        QFile old(out.filePath("all.wav"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older merge");
    }
    // The second join of the first level is written whole, and then hangs.
    const QString sox = SoxWrapper::Write(
        scripts.path(),
        "\"$SOX\" \"$@\" || exit\n[ \"$OUTPUT\" = temp10_1.wav ] && exec sleep 60\nexit 0");
    MergeEngine engine;
    const QString output = out.filePath("all.wav");
    engine.prepare(takes.path(), ListTakes(takes.path()), output, FileType::Wav,
                   MergeSettings{sox, AudioFormat(), CodecParameters()});
    engine.setJobs(3);
    QVERIFY(!EngineSteps::Start(engine));
    // Waits until two steps are done and the hanging join has written something, so the cancel
    // meets a work folder in use.
    QVERIFY(TurnUntil(engine, [&] {
        return engine.stage() == MergeEngine::Stage::Merging && engine.position() == 2 &&
               QFileInfo(QDir(engine.temporaryFolder()).filePath("temp10_1.wav")).size() > 0;
    }));
    // Read before the cancel, so the checks below do not depend on what the engine answers
    // afterwards.
    const QString work = engine.temporaryFolder();
    engine.cancel();
    QVERIFY(!QFile::exists(work));
    EngineSteps::AwaitProcesses(engine, 10000);
    QCOMPARE(SoxWrapper::ProcessesRunning(sox), 0);
    // Looked at a second time because a SoX run that ended only after the cancel must not have
    // made the folder again.
    QVERIFY(!QFile::exists(work));
    // The folders of this test lie in the same place, so the check goes by the name pattern
    // instead of asking for an empty folder.
    QCOMPARE(QDir(m_systemTemp.path()).entryList({"lexivo-*"}, QDir::AllEntries | QDir::Hidden),
             QStringList());
    QCOMPARE(FilesIn(out.path()), QStringList{"all.wav"});
    QFile old(output);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("an older merge"));
}

void TestExportParallel::mergeWorkFolderStaysWithinTwiceTheTakes()
{
    QTemporaryDir takes, out, scripts;
    // Enough takes for several rounds of joining, in which earlier results would pile up if they
    // were kept too long.
    const int count = 250;
    qint64 takesSize = 0;
    for (int i = 0; i < count; ++i) {
        const QString path =
            takes.filePath(QStringLiteral("t%1.wav").arg(i, 3, 10, QLatin1Char('0')));
        TestTakes::WriteWav(path, 4410);
        takesSize += QFileInfo(path).size();
    }
    // After each join, while its inputs still exist, the size of the work folder.
    const QString sizes = scripts.filePath("sizes.log");
    // Only outputs named temp* are measured. If the last argument begins with a slash, its folder
    // is measured, otherwise the current one: for "/w/temp10_1.wav" the text without the slash
    // differs from the original, so dirname gives "/w". Each join adds one line with the size of
    // that folder in bytes.
    const QString sox = SoxWrapper::Write(
        scripts.path(),
        QStringLiteral("\"$SOX\" \"$@\" || exit\n"
                       "case \"$OUTPUT\" in temp*)\n"
                       "  last=\"${@: -1}\"; dir=\"$PWD\"\n"
                       "  [ \"${last#/}\" = \"$last\" ] || dir=$(dirname \"$last\")\n"
                       "  du -sb \"$dir\" | cut -f1 >> '%1';;\n"
                       "esac\nexit 0")
            .arg(sizes));
    MergeEngine engine;
    engine.prepare(takes.path(), ListTakes(takes.path()), out.filePath("all.wav"), FileType::Wav,
                   MergeSettings{sox, AudioFormat(), CodecParameters()});
    QVERIFY(!EngineSteps::Start(engine));
    QVERIFY(TurnUntil(engine, [&engine] { return engine.isFinished(); }));
    QCOMPARE(engine.finalMessage(), QStringLiteral("Задание выполнено"));
    const QStringList measured = LinesOf(sizes);
    // One measurement for each planned step; with fewer lines the peak could have been missed.
    QCOMPARE(measured.size(), int(engine.plan().steps().size()));
    qint64 peak = 0;
    for (const QString &size : measured)
        peak = qMax(peak, size.toLongLong());
    // The limit is twice the sum of the take files' sizes, so inputs and the joined copy may exist
    // side by side, but not a third copy.
    QVERIFY2(peak <= 2 * takesSize,
             qPrintable(QStringLiteral("peak %1 bytes, takes %2 bytes").arg(peak).arg(takesSize)));
    // 250 takes of 4410 samples make 1102500, so the expected text is "44100/1/1102500": no join
    // lost or added a sample.
    QCOMPARE(TestTakes::Layout(out.filePath("all.wav")),
             QStringLiteral("44100/1/%1").arg(count * 4410));
}

QTEST_GUILESS_MAIN(TestExportParallel)
#include "tst_ExportParallel.moc"
