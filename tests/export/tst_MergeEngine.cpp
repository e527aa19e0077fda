/*
 * Runs the merge engine without windows and checks the joined sound, the index of starts and
 * lengths, the closing message and what is left on disk. A test describes its takes, MergeRun
 * writes them and prepares the engine, and the test turns the engine step by step until it
 * finishes or is cancelled. The merge has two ways of working, one pass in a worker or a plan of
 * joins run by the SoX program, and several tests compare them or pick the one they need. Changes
 * to the settings have to come before the start, which hands them to the engine.
 */
#include "FaultySox.h"
#include "MergeEngine.h"
#include "TakeListing.h"
#include "TestSox.h"
#include "support/EngineSteps.h"
#include "support/TestTakes.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

namespace
{

// A take to be written as a WAV file: the name includes the extension, and frames are counted per
// channel, so the length in seconds is frames divided by rate, as 22050 / 44100 = 0.5.
struct Take {
    QString name;
    qint64 frames;
    int rate;
    int channels;
};

// One merge with its own folders, settings and engine. Construct it, adjust the settings, then
// call start() or runToEnd(); the results are read through the output path that start() fills in.
class MergeRun
{
public:
    explicit MergeRun(const QList<Take> &takes)
    {
        // Each take gets a tone of its own, 350 Hz for the first, 400 Hz for the second and so on,
        // so takes joined in the wrong order would differ in sound and not just in the index.
        double frequency = 300;
        for (const Take &take : takes)
            TestTakes::WriteWav(takesDir.filePath(take.name), take.frames, take.rate, take.channels,
                                frequency += 50);
        settings.soxPath = TestTakes::SoxPath();
    }

    void start(const QString &outputName)
    {
        output = outDir.filePath(outputName);
        // The type is read from the output name and dereferenced unchecked, so the name has to end
        // in an extension that the engine knows, such as .wav, .ogg or .mp3.
        engine.prepare(takesDir.path(), ListTakes(takesDir.path()), output,
                       *OutputFormat::TypeOfPath(output), settings);
        QVERIFY(!EngineSteps::Start(engine));
    }
    void runToEnd(const QString &outputName)
    {
        start(outputName);
        // The engine moves on a turn at a time and reports its own end, after success as well as
        // after failure, so failing merges are run through here too.
        while (!engine.isFinished())
            EngineSteps::Turn(engine);
    }
    QByteArray indexBytes() const
    {
        // A missing index gives the same empty result as an empty one; tests that expect no index
        // check for the file itself.
        QFile file(IndexFile::PathFor(output));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Compared before and after a merge to show that the folder of takes has gained and lost
    // nothing.
    QStringList takesNow() const { return QDir(takesDir.path()).entryList(QDir::Files); }

    // The SoX that the user named, started as a program: the plan of joins.
    void useProgram() { settings.soxPath = TestSox::ProgramLink(outDir.path()); }
    QByteArray bytes(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Takes and output have separate folders, so results never turn up in the list of takes. Both
    // are declared before the engine and so outlive it.
    QTemporaryDir takesDir;
    QTemporaryDir outDir;
    MergeSettings settings;
    MergeEngine engine;
    QString output;
};

} // namespace

// Most cases differ in the takes and settings given to a local MergeRun; nothing is kept in the
// class between tests.
class TestMergeEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mergesTakesAndWritesIndex_data();
    void mergesTakesAndWritesIndex();
    void indexesExactLengths();
    void keepsStartsExactOverThousandTakes_data();
    void keepsStartsExactOverThousandTakes();
    void onePassGivesThePlansOutputs_data();
    void onePassGivesThePlansOutputs();
    void spellsFinalCommand();
    void bringsMixedTakesToOutputLayout_data();
    void bringsMixedTakesToOutputLayout();
    void failedConversionStopsTheMerge();
    void saysSoWhenNoTakesAreListed();
    void leavesOutUnreadableTake();
    void namesWordsTheCodePageCannotHold();
    void cancelRemovesTemporaryFiles();
    void cancelOfOnePassLeavesNothing();
    void reportsFailedJoin();
};

void TestMergeEngine::mergesTakesAndWritesIndex_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("container");
    QTest::newRow("wav") << "всё.wav"
                         << "WAV";
    QTest::newRow("ogg") << "all.ogg"
                         << "OGG";
    QTest::newRow("mp3") << "all.mp3"
                         << "MPEG";
}

void TestMergeEngine::mergesTakesAndWritesIndex()
{
    QFETCH(QString, output);
    QFETCH(QString, container);
    // Takes named like the merge's own temporary files are merged like any other.
    MergeRun run({{"a.b.wav", 22050, 44100, 1},
                  {"temp10_0.wav", 66150, 44100, 1},
                  {"temp_res.wav", 11025, 44100, 1},
                  {"мама.wav", 4410, 44100, 1}});
    const QStringList takesBefore = run.takesNow();
    run.runToEnd(output);

    QCOMPARE(run.engine.finalMessage(), QStringLiteral("Задание выполнено"));
    QCOMPARE(TestTakes::Container(run.output), container);
    // The four takes add up: 22050 + 66150 + 11025 + 4410 = 103635 frames.
    if (container != "MPEG") // MP3 frames carry encoder padding
        QCOMPARE(TestTakes::Layout(run.output), QStringLiteral("44100/1/103635"));
    // Each line holds the name without its last extension, the length and the start in seconds:
    // 66150 frames last 1.5 s and start at 0.5, where the first take ends. The name in Cyrillic is
    // written in Windows-1251, one byte a letter.
    const QByteArray expectedIndex = "a.b\t0.5\t0\r\n"
                                     "temp10_0\t1.5\t0.5\r\n"
                                     "temp_res\t0.25\t2\r\n"
                                     "\xEC\xE0\xEC\xE0\t0.1\t2.25\r\n";
    QCOMPARE(run.indexBytes(), expectedIndex);
    QCOMPARE(run.takesNow(), takesBefore);
    // The take that shares its name with a temporary file still has its own 11025 frames, so the
    // merge did not write over it.
    QCOMPARE(TestTakes::Layout(run.takesDir.filePath("temp_res.wav")),
             QStringLiteral("44100/1/11025"));
    QVERIFY(run.engine.temporaryFolder().isEmpty());
    for (const QString &path : run.engine.plan().tempFiles())
        QVERIFY2(!QFile::exists(path), qPrintable(path));
}

void TestMergeEngine::indexesExactLengths()
{
    MergeRun run({{"a.wav", 9872, 8000, 1}, {"b.wav", 20000, 8000, 1}});
    run.runToEnd("r.wav");
    // Times come from the takes' own rate: 9872 / 8000 = 1.234 and 20000 / 8000 = 2.5. Counted in
    // whole frames at 44100 Hz, the first length would no longer be exactly 1.234. The file itself
    // holds 29872 * 44100 / 8000 = 164669.4, so 164669 frames.
    QCOMPARE(run.indexBytes(), QByteArray("a\t1.234\t0\r\nb\t2.5\t1.234\r\n"));
    QCOMPARE(TestTakes::Layout(run.output), QStringLiteral("44100/1/164669"));
}

void TestMergeEngine::keepsStartsExactOverThousandTakes_data()
{
    QTest::addColumn<bool>("program");
    QTest::addColumn<int>("joins");
    QTest::newRow("one pass in a worker") << false << 0;
    // Joins take up to ten files each: 1001 takes need 101 joins, their results 11, then 2, then
    // 1, which makes 115. The single pass needs no joins.
    QTest::newRow("plan of joins by the program") << true << 115;
}

void TestMergeEngine::keepsStartsExactOverThousandTakes()
{
    QFETCH(bool, program);
    QFETCH(int, joins);
    QList<Take> takes;
    // Padding to four digits keeps w1000 last in order of name. The length of 4411 frames has no
    // short decimal form, so an error that built up over the takes could show in the last start.
    for (int i = 0; i < 1001; ++i)
        takes.append({QStringLiteral("w%1.wav").arg(i, 4, 10, QLatin1Char('0')), 4411, 44100, 1});
    MergeRun run(takes);
    if (program)
        run.useProgram();
    run.runToEnd("long.wav");
    QCOMPARE(run.engine.finalMessage(), QStringLiteral("Задание выполнено"));
    QCOMPARE(int(run.engine.plan().steps().size()), joins);
    QCOMPARE(TestTakes::Layout(run.output), QStringLiteral("44100/1/%1").arg(1001 * 4411));
    const QList<QByteArray> lines = run.indexBytes().split('\n');
    // Splitting after the last line break yields one more, empty piece, hence 1002 for 1001 takes.
    // The last take starts after 1000 others: 1000 * 4411 / 44100 = 100.022675736961.
    QCOMPARE(lines.size(), 1002);
    QCOMPARE(lines.at(1000), QByteArray("w1000\t0.100022675736961\t100.022675736961\r"));
}

void TestMergeEngine::onePassGivesThePlansOutputs_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("mixed");
    QTest::newRow("wav") << "r.wav" << false;
    QTest::newRow("mp3") << "r.mp3" << false;
    // The program numbers an OGG stream from its generator's seed.
    QTest::newRow("ogg") << "r.ogg" << false;
    // A converted take is dithered from the seed that each conversion starts with.
    QTest::newRow("mixed takes, wav") << "r.wav" << true;
}

// The worker's one pass writes what the plan of joins wrote: the same index,
// labels and file, to the byte.
void TestMergeEngine::onePassGivesThePlansOutputs()
{
    QFETCH(QString, output);
    QFETCH(bool, mixed);
    // In the mixed rows the middle take has half the rate and two channels, so it has to be
    // converted before it can be joined.
    const QList<Take> takes = {{"a.wav", 4410, 44100, 1},
                               {"b.wav", 3001, mixed ? 22050 : 44100, mixed ? 2 : 1},
                               {"c.wav", 12345, 44100, 1}};
    MergeRun onePass(takes), plan(takes);
    plan.useProgram();
    onePass.runToEnd(output);
    plan.runToEnd(output);
    QCOMPARE(onePass.engine.finalMessage(), plan.engine.finalMessage());
    // Makes sure that the two merges really took different ways; if both had used the same one,
    // equal outputs would prove nothing.
    QVERIFY(onePass.engine.plan().steps().empty());
    QVERIFY(!plan.engine.plan().steps().empty());
    QCOMPARE(onePass.indexBytes(), plan.indexBytes());
    QCOMPARE(onePass.bytes(LabelTrack::PathFor(onePass.output)),
             plan.bytes(LabelTrack::PathFor(plan.output)));
    QVERIFY(onePass.bytes(onePass.output) == plan.bytes(plan.output));
    QCOMPARE(TestTakes::Layout(onePass.output), TestTakes::Layout(plan.output));
}

// Compares the text of the command without running it. The option -R makes SoX start its random
// numbers from a fixed seed, so that equal runs give equal files. Format options stand after the
// input and so apply to the output; -C is given for MP3 and Ogg and left out for WAV.
void TestMergeEngine::spellsFinalCommand()
{
    MergeSettings settings;
    settings.soxPath = "/opt/sox";
    settings.format.bits = "32";
    settings.format.channels = 2;
    QCOMPARE(
        MergeEngine::FinalCommand("/p/temp_res.wav", "/o/r.mp3", FileType::Mp3, settings).text(),
        QStringLiteral("\"/opt/sox\" -R \"/p/temp_res.wav\"  --bits 32 --channels 2 --rate "
                       "44100 -C 128.50 \"/o/r.mp3\""));
    QCOMPARE(
        MergeEngine::FinalCommand("/p/temp_res.wav", "/o/r.ogg", FileType::Ogg, settings).text(),
        QStringLiteral("\"/opt/sox\" -R \"/p/temp_res.wav\"  --bits 32 --channels 2 --rate "
                       "44100 -C 3 \"/o/r.ogg\""));
    QCOMPARE(
        MergeEngine::FinalCommand("/p/temp_res.wav", "/o/r.wav", FileType::Wav, settings).text(),
        QStringLiteral("\"/opt/sox\" -R \"/p/temp_res.wav\"  --bits 32 --channels 2 --rate "
                       "44100 \"/o/r.wav\""));
    // The extension is matched without regard to case. An unknown one gives an empty optional,
    // which a caller has to check before using the value.
    QCOMPARE(OutputFormat::TypeOfPath("x.WAV"), std::optional<FileType>(FileType::Wav));
    QCOMPARE(OutputFormat::TypeOfPath("x.flac"), std::optional<FileType>());
}

void TestMergeEngine::bringsMixedTakesToOutputLayout_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<QString>("rate");
    QTest::newRow("mono 44100") << 1 << "44100";
    QTest::newRow("stereo 48000") << 2 << "48000";
}

void TestMergeEngine::bringsMixedTakesToOutputLayout()
{
    QFETCH(int, channels);
    QFETCH(QString, rate);
    // Odd lengths at 22050 Hz give no whole number of frames at 48000 Hz.
    const QStringList names = {"a.wav", "b.wav", "c.wav", "d.wav"};
    MergeRun run({{names[0], 4410, 44100, 1},
                  {names[1], 3001, 22050, 2},
                  {names[2], 2205, 44100, 2},
                  {names[3], 1001, 22050, 1}});
    // Set before the run, as the engine receives the settings when it is prepared.
    run.settings.format.channels = channels;
    run.settings.format.rate = rate;
    run.runToEnd("r.wav");
    const QString message = run.engine.finalMessage();
    QVERIFY2(
        message.startsWith(QStringLiteral("Задание выполнено.\nПриведены к %1 Гц, каналов: %2: ")
                               .arg(rate)
                               .arg(channels)),
        qPrintable(message));
    QVERIFY(run.engine.temporaryFolder().isEmpty());

    // Samples of the channels are interleaved, so frame n begins at n * channels; the sizes and
    // offsets below are converted between frames and samples accordingly.
    const std::vector<float> merged = TestTakes::Samples(run.output);
    const QList<QByteArray> lines = run.indexBytes().split('\n');
    QCOMPARE(lines.size(), names.size() + 1);
    const int outputRate = rate.toInt();
    qint64 start = 0;
    for (int i = 0; i < names.size(); ++i) {
        // The take as SoX alone converts it is what the merged file holds from
        // the index line's start for the index line's length.
        const QString reference = run.outDir.filePath("reference_" + names[i]);
        QCOMPARE(QProcess::execute(TestTakes::SoxPath(),
                                   {run.takesDir.filePath(names[i]), "--channels",
                                    QString::number(channels), "--rate", rate, reference}),
                 0);
        const std::vector<float> expected = TestTakes::Samples(reference);
        const qint64 frames = qint64(expected.size()) / channels;
        const QList<QByteArray> fields = lines.at(i).trimmed().split('\t');
        QCOMPARE(fields.size(), 3);
        // Seconds from the index are turned back into frames, which have to agree with the
        // converted take to a millionth of a frame. Rounding to a neighbouring frame would fail
        // here.
        QVERIFY2(qAbs(fields.at(1).toDouble() * outputRate - double(frames)) < 1e-6,
                 lines.at(i).constData());
        QVERIFY2(qAbs(fields.at(2).toDouble() * outputRate - double(start)) < 1e-6,
                 lines.at(i).constData());
        // Checked before the loop below, which reads that far into the merged samples.
        QVERIFY(size_t((start + frames) * channels) <= merged.size());
        float largestDifference = 0;
        for (size_t k = 0; k < expected.size(); ++k)
            largestDifference = std::max(
                largestDifference, std::abs(merged[size_t(start * channels) + k] - expected[k]));
        // A small difference is allowed, since the two ways to the same sound need not round each
        // sample alike; a take shifted or put in the wrong place would differ far more.
        QVERIFY2(largestDifference < 1e-3f, qPrintable(names[i]));
        // Adds the converted length, not the original one: at 44100 Hz, 3001 frames recorded at
        // 22050 Hz count as 6002. After the last take this is the length of the whole file.
        start += frames;
    }
    QCOMPARE(TestTakes::Layout(run.output),
             QStringLiteral("%1/%2/%3").arg(rate).arg(channels).arg(start));
}

void TestMergeEngine::failedConversionStopsTheMerge()
{
    // The first take has half the output rate and needs a conversion, which is the step made to
    // fail. Unlike an unreadable take, which is left out, a failed conversion ends the whole merge
    // and leaves neither output nor index.
    MergeRun run({{"a.wav", 2205, 22050, 1}, {"b.wav", 4410, 44100, 1}});
    const FaultySox sox(run.outDir.path(), TestTakes::SoxPath(), 1, FaultySox::Fault::ExitStatus);
    run.settings.soxPath = sox.path();
    run.runToEnd("r.wav");
    QVERIFY2(run.engine.finalMessage().startsWith(
                 "Задание прервано: не удалось преобразовать \"a.wav\": "),
             qPrintable(run.engine.finalMessage()));
    QVERIFY(run.engine.temporaryFolder().isEmpty());
    QVERIFY(!QFile::exists(run.output));
    QVERIFY(!QFile::exists(IndexFile::PathFor(run.output)));
}

void TestMergeEngine::saysSoWhenNoTakesAreListed()
{
    MergeRun run({});
    run.runToEnd("r.mp3");
    QCOMPARE(run.engine.finalMessage(),
             QStringLiteral("Задание прервано: в списке нет ни одного файла, объединять нечего"));
    // The folder is empty, so the merge stopped before it created the output, the index or any
    // label file.
    QVERIFY(QDir(run.outDir.path()).isEmpty());
}

void TestMergeEngine::leavesOutUnreadableTake()
{
    MergeRun run({{"a.wav", 4410, 44100, 1}, {"c.wav", 22050, 44100, 1}});
    TestTakes::WriteGarbage(run.takesDir.filePath("b.wav"));
    run.runToEnd("r.wav");
    const QString message = run.engine.finalMessage();
    QVERIFY2(message.startsWith("Задание выполнено с ошибками.\nНе обработано файлов: 1 из 3.\n"
                                "Первая ошибка: \"b.wav\": файл не читается как звук"),
             qPrintable(message));
    // The unreadable take leaves no gap: c starts at 0.1, where a ends, and the file holds 4410 +
    // 22050 = 26460 frames.
    QCOMPARE(run.indexBytes(), QByteArray("a\t0.1\t0\r\nc\t0.5\t0.1\r\n"));
    QCOMPARE(TestTakes::Layout(run.output), QStringLiteral("44100/1/26460"));
}

void TestMergeEngine::namesWordsTheCodePageCannotHold()
{
    MergeRun run({{"日本.wav", 4410, 44100, 1}, {"мир.wav", 4410, 44100, 1}});
    run.runToEnd("r.wav");
    const QString message = run.engine.finalMessage();
    QVERIFY2(message.contains("кодировка файла индекса не может передать"), qPrintable(message));
    QVERIFY2(message.endsWith(": 日本"), qPrintable(message));
    // A word that the index's encoding lacks is named in the message but is not counted as a
    // failed take. The Cyrillic name sorts first, so its line opens the index.
    QCOMPARE(run.engine.report().failureCount(), 0);
    QVERIFY(run.indexBytes().startsWith("\xEC\xE8\xF0\t0.1\t0\r\n"));
}

void TestMergeEngine::cancelRemovesTemporaryFiles()
{
    QList<Take> takes;
    for (int i = 0; i < 30; ++i)
        takes.append({QStringLiteral("t%1.wav").arg(i), 441, 44100, 1});
    MergeRun run(takes);
    // The plan of joins is needed here, because it leaves files between its steps for the cancel
    // to remove; the single pass makes no such files.
    run.useProgram();
    const QStringList takesBefore = run.takesNow();
    run.start("r.wav");
    // A finished join's file stays until the join above it: which one
    // finishes first is the pool's affair.
    while (run.engine.stage() != MergeEngine::Stage::Merging || run.engine.position() < 1)
        EngineSteps::Turn(run.engine);
    // The path is saved before the cancel, so that the folder itself can be looked for afterwards.
    // The check that it holds a joined file shows that there was something to remove.
    const QString privateFolder = run.engine.temporaryFolder();
    QVERIFY(!QDir(privateFolder).entryList({"temp*.wav"}, QDir::Files).isEmpty());
    run.engine.cancel();
    QVERIFY(!QFile::exists(privateFolder));
    QCOMPARE(run.takesNow(), takesBefore);
}

// A cancel while the pass runs stops its worker and takes its output away.
void TestMergeEngine::cancelOfOnePassLeavesNothing()
{
    // Ten seconds of sound in each take give the worker enough to do for the cancel to reach it
    // while it is encoding.
    MergeRun run({{"a.wav", 441000, 44100, 1}, {"b.wav", 441000, 44100, 1}});
    run.start("r.mp3");
    while (!run.engine.isWaiting())
        EngineSteps::Turn(run.engine);
    run.engine.cancel();
    // The worker may still be stopping when cancel() returns. No events are handled between making
    // the spy and asking isBusy(), so the idle signal cannot be missed; if the pool is already
    // idle, there is no wait.
    QSignalSpy idle(&run.engine.pool(), &SoxPool::idle);
    QVERIFY(!run.engine.isBusy() || idle.wait(10000));
    QVERIFY(QDir(run.outDir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestMergeEngine::reportsFailedJoin()
{
    // The take already has the output's rate and channels, so no conversion comes first and the
    // program that cannot be started is reported as a failed join.
    MergeRun run({{"a.wav", 4410, 44100, 1}});
    run.settings.soxPath = "/nonexistent/sox";
    run.runToEnd("r.wav");
    QVERIFY2(run.engine.finalMessage().startsWith(
                 "Задание прервано: не удалось объединить файлы: не удалось запустить SoX"),
             qPrintable(run.engine.finalMessage()));
    QVERIFY(run.engine.temporaryFolder().isEmpty());
    QVERIFY(!QFile::exists(run.output));
}

// The engine needs an event loop but no widgets, so this main creates a QCoreApplication and the
// tests run without a display.
QTEST_GUILESS_MAIN(TestMergeEngine)
#include "tst_MergeEngine.moc"
