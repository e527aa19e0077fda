/*
 * Converts real sound files in temporary folders and checks the engine's files, messages and final
 * state. RunToEnd is the usual path: it prepares the engine with names and settings, hands it to a
 * BatchRun and waits for the end while signal spies record what was reported. The tests then look
 * at the output folder and at the engine, which still holds its report after the run. Command
 * lines are checked as text and as argument lists without running anything, and the case with no
 * takes steps the engine by hand.
 */
#include "BatchRun.h"
#include "ConversionEngine.h"
#include "TakeListing.h"
#include "TestSox.h"
#include "support/EngineSteps.h"
#include "support/TestTakes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

namespace
{

// Input and output of one test. Both folders are deleted with this object, so it has to outlive
// the run that uses them.
struct Folders {
    QTemporaryDir takes;
    QTemporaryDir out;
};

// Fills in the paths and the file type; sample format and codec stay at their defaults unless the
// test changes them.
ConversionSettings SettingsFor(const Folders &folders, FileType type)
{
    ConversionSettings settings;
    settings.soxPath = TestTakes::SoxPath();
    settings.takesFolder = folders.takes.path();
    settings.targetFolder = folders.out.path();
    settings.output.type = type;
    return settings;
}

// A failed check in here returns from this helper only. The test is marked as failed, but the
// caller goes on with its next line.
void RunToEnd(ConversionEngine &engine, const QStringList &names,
              const ConversionSettings &settings)
{
    engine.prepare(names, settings);
    BatchRun run;
    // The spies are attached before start(), so that the earliest signals are recorded too.
    QSignalSpy progressed(&run, &BatchRun::progressed);
    QSignalSpy status(&run, &BatchRun::statusChanged);
    QSignalSpy finished(&run, &BatchRun::finished);
    QVERIFY(run.start(engine, nullptr));
    // wait() counts only a signal sent after it is called, so the run must end from the event loop
    // and not within start(). The limit is 30 seconds.
    QVERIFY(finished.wait(30000));
    QVERIFY(engine.isFinished());
    QVERIFY(!run.isRunning());
    // What the run last said is where the engine ended.
    QCOMPARE(finished.takeFirst().at(0).toString(), engine.finalMessage());
    // Compares the last signal's arguments as one list, so their order of caption, position and
    // maximum is checked as well.
    QCOMPARE(progressed.last(),
             QVariantList({engine.caption(), engine.position(), engine.maximum()}));
    QCOMPARE(status.last().at(0).toString(), engine.statusText());
}

} // namespace

class TestConversionEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void spellsCommandLine();
    void convertsAwkwardNames_data();
    void convertsAwkwardNames();
    void appliesFormatToOutput();
    void givesTheSameBytesWithEitherEngine_data();
    void givesTheSameBytesWithEitherEngine();
    void reportsFailedTakesAndGoesOn();
    void stopsAtFirstTakeWithoutSox_data();
    void stopsAtFirstTakeWithoutSox();
    void finishesAtOnceWithoutTakes();
};

// Runs once before the tests; if it fails, Qt Test skips them all.
void TestConversionEngine::initTestCase()
{
    QVERIFY2(!TestTakes::SoxPath().isEmpty(), "sox must be installed");
}

void TestConversionEngine::spellsCommandLine()
{
    ConversionSettings settings;
    // Only the text is built, so neither this path nor /out has to exist.
    settings.soxPath = "C:/SoX/sox.exe";
    settings.targetFolder = "/out";
    settings.output.sample.bits = "24";
    settings.output.sample.channels = 2;
    settings.output.sample.rate = "48000";
    settings.output.type = FileType::Ogg;
    QCOMPARE(
        ConversionEngine::Command("мама.wav", settings).text(),
        QStringLiteral("\"C:/SoX/sox.exe\" -R \"мама.wav\"  --bits 24 --channels 2 --rate 48000 "
                       "-C 3 \"/out/мама.ogg\""));
    settings.output.type = FileType::Mp3;
    settings.output.codec.mp3BitRate = "64";
    // Just the last suffix is replaced: "a.b.wav" becomes "a.b.mp3". The bit rate 64 meets the
    // default quality 50 in "64.50".
    QCOMPARE(
        ConversionEngine::Command("a.b.wav", settings).text(),
        QStringLiteral("\"C:/SoX/sox.exe\" -R \"a.b.wav\"  --bits 24 --channels 2 --rate 48000 "
                       "-C 64.50 \"/out/a.b.mp3\""));
    // The arguments differ from the displayed text. "./" keeps SoX from reading "-x.wav" as an
    // option, and --no-glob before each file name stops it from expanding wildcards. The target
    // begins with a slash and needs no prefix.
    QCOMPARE(ConversionEngine::Command("-x.wav", settings).arguments(),
             QStringList({"-R", "--no-glob", "./-x.wav", "--bits", "24", "--channels", "2",
                          "--rate", "48000", "-C", "64.50", "--no-glob", "/out/-x.mp3"}));
}

void TestConversionEngine::convertsAwkwardNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("container");
    QTest::newRow("ogg") << int(FileType::Ogg) << ".ogg"
                         << "OGG";
    QTest::newRow("mp3") << int(FileType::Mp3) << ".mp3"
                         << "MPEG";
}

void TestConversionEngine::convertsAwkwardNames()
{
    QFETCH(int, type);
    QFETCH(QString, extension);
    QFETCH(QString, container);
    Folders folders;
    // Each name is awkward in its own way: "-dash" resembles an option, "[1]" is a wildcard
    // pattern, and SoX takes a name with a leading "|" for a command to run.
    const QStringList words = {"мама", "a.b.c", "it's", "две слова", "-dash", "[1]", "1", "|pipe"};
    for (const QString &word : words)
        TestTakes::WriteWav(folders.takes.filePath(word + ".wav"), 4410);
    const QStringList names = ListTakes(folders.takes.path());
    // Makes sure the listing dropped none of the names before the conversion is blamed for a
    // missing file.
    QCOMPARE(names.size(), words.size());

    ConversionEngine engine;
    RunToEnd(engine, names, SettingsFor(folders, FileType(type)));
    QCOMPARE(engine.finalMessage(), QStringLiteral("Задание выполнено"));
    QCOMPARE(engine.position(), names.size());
    QStringList expected;
    for (const QString &word : words)
        expected << word + extension;
    expected.sort();
    QCOMPARE(QDir(folders.out.path()).entryList(QDir::Files, QDir::Name), expected);
    // Looks at the content of the file, since a right extension alone would not prove a
    // conversion.
    for (const QString &file : expected)
        QCOMPARE(TestTakes::Container(folders.out.filePath(file)), container);
}

void TestConversionEngine::appliesFormatToOutput()
{
    Folders folders;
    TestTakes::WriteWav(folders.takes.filePath("слово.wav"), 44100);
    ConversionSettings settings = SettingsFor(folders, FileType::Ogg);
    // The take is mono at 44100, so both values have to change to match the layout below.
    settings.output.sample.channels = 2;
    settings.output.sample.rate = "32000";
    ConversionEngine engine;
    RunToEnd(engine, {"слово.wav"}, settings);
    const QString layout = TestTakes::Layout(folders.out.filePath("слово.ogg"));
    QVERIFY2(layout.startsWith("32000/2/"), qPrintable(layout));
}

void TestConversionEngine::givesTheSameBytesWithEitherEngine_data()
{
    QTest::addColumn<int>("type");
    // An OGG stream is numbered from SoX's generator; a new rate is dithered from it.
    QTest::newRow("ogg") << int(FileType::Ogg);
    QTest::newRow("wav at another rate") << int(FileType::Wav);
    QTest::newRow("mp3 at another rate") << int(FileType::Mp3);
}

// Two exports through a SoX program the user named write the same bytes, and
// the same as the library's workers.
void TestConversionEngine::givesTheSameBytesWithEitherEngine()
{
    QFETCH(int, type);
    QTemporaryDir takes;
    // Written once outside the loop, so the three passes read the very same take.
    TestTakes::WriteWav(takes.filePath("слово.wav"), 30000);
    QList<QByteArray> outputs;
    // Outputs 0 and 1 come from the named program and output 2 from the library.
    for (const bool program : {true, true, false}) {
        Folders folders;
        ConversionSettings settings = SettingsFor(folders, FileType(type));
        // Replaces the takes folder of this pass, which stays empty.
        settings.takesFolder = takes.path();
        settings.output.sample.rate = "22050";
        // Naming another program is what moves the work out of the library; the third pass keeps
        // the path from SettingsFor().
        if (program)
            settings.soxPath = TestSox::ProgramLink(folders.out.path());
        ConversionEngine engine;
        RunToEnd(engine, {"слово.wav"}, settings);
        QCOMPARE(engine.finalMessage(), QStringLiteral("Задание выполнено"));
        const QString output =
            folders.out.filePath(QStringLiteral("слово") + settings.output.extension());
        QFile file(output);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(output));
        outputs << file.readAll();
    }
    // Three empty files would be equal too, so this check comes first.
    QVERIFY(!outputs.at(0).isEmpty());
    QVERIFY2(outputs.at(0) == outputs.at(1), "two runs of the program differ");
    QVERIFY2(outputs.at(0) == outputs.at(2), "the program and the library differ");
}

void TestConversionEngine::reportsFailedTakesAndGoesOn()
{
    Folders folders;
    TestTakes::WriteWav(folders.takes.filePath("a.wav"), 4410);
    TestTakes::WriteGarbage(folders.takes.filePath("b.wav"));
    TestTakes::WriteGarbage(folders.takes.filePath("c.wav"));
    TestTakes::WriteWav(folders.takes.filePath("d.wav"), 4410);
    ConversionEngine engine;
    RunToEnd(engine, ListTakes(folders.takes.path()), SettingsFor(folders, FileType::Ogg));
    // Takes b and c fail, yet d after them is still converted. The message counts both failures
    // but quotes only the first, b.
    QCOMPARE(engine.report().failureCount(), 2);
    const QString message = engine.finalMessage();
    QVERIFY2(message.startsWith("Задание выполнено с ошибками."), qPrintable(message));
    QVERIFY2(message.contains("Не обработано файлов: 2 из 4."), qPrintable(message));
    QVERIFY2(message.contains("Первая ошибка: \"b.wav\": SoX завершился с кодом 2: "),
             qPrintable(message));
    // SoX's own words are passed on, with the bare file name as it was given to it.
    QVERIFY2(message.contains("can't open input file `b.wav'"), qPrintable(message));
    QVERIFY(QFile::exists(folders.out.filePath("a.ogg")));
    QVERIFY(QFile::exists(folders.out.filePath("d.ogg")));
}

void TestConversionEngine::stopsAtFirstTakeWithoutSox_data()
{
    QTest::addColumn<QString>("soxPath");
    QTest::newRow("empty") << QString();
    QTest::newRow("missing file") << QStringLiteral("/nonexistent/sox");
}

void TestConversionEngine::stopsAtFirstTakeWithoutSox()
{
    QFETCH(QString, soxPath);
    Folders folders;
    for (const char *name : {"a.wav", "b.wav", "c.wav"})
        TestTakes::WriteWav(folders.takes.filePath(name), 441);
    ConversionSettings settings = SettingsFor(folders, FileType::Mp3);
    settings.soxPath = soxPath;
    ConversionEngine engine;
    RunToEnd(engine, {"a.wav", "b.wav", "c.wav"}, settings);
    // One of three takes was tried. If SoX itself cannot start, the others would fail the same
    // way, so the error is fatal, unlike a single bad take.
    QCOMPARE(engine.position(), 1);
    QVERIFY(engine.report().isFatal());
    QVERIFY2(engine.finalMessage().startsWith("Задание прервано: не удалось запустить SoX"),
             qPrintable(engine.finalMessage()));
    QVERIFY(QDir(folders.out.path()).isEmpty());
}

void TestConversionEngine::finishesAtOnceWithoutTakes()
{
    Folders folders;
    ConversionEngine engine;
    const ConversionSettings settings = SettingsFor(folders, FileType::Ogg);
    engine.prepare({}, settings);
    // A start that returns no problem is expected even with nothing to do; the engine is finished
    // after the step that follows.
    QVERIFY(!EngineSteps::Start(engine));
    engine.step();
    QVERIFY(engine.isFinished());
    QCOMPARE(engine.finalMessage(), QStringLiteral("Задание выполнено"));
}

QTEST_GUILESS_MAIN(TestConversionEngine)
#include "tst_ConversionEngine.moc"
