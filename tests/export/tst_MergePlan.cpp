/*
 * Checks the sox commands that MergePlan::Build lays out, without running them, so the takes need
 * not exist. The plan is a tree: up to ten takes are joined at a time in the takes folder, the
 * results are joined by tens on two more levels in the private folder, and a last step writes
 * temp_res.wav. A take marked for conversion gets a step of its own ahead of the join that reads
 * it. The tests count the steps, compare command texts and follow the inputs from step to step.
 */
#include "MergePlan.h"

#include <QtTest>

using namespace lexivo;

namespace
{

const QString Takes = QStringLiteral("/takes");
const QString Private = QStringLiteral("/private");

QStringList TakeNames(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("w%1.wav").arg(i, 4, 10, QLatin1Char('0'));
    return names;
}

// Compares only the part after the last slash. The underscore in a prefix matters: "temp10" alone
// would also count temp100_0.wav.
int CountOutputs(const MergePlan &plan, const QString &prefix)
{
    int count = 0;
    for (const QString &path : plan.tempFiles())
        count += path.section(QLatin1Char('/'), -1).startsWith(prefix) ? 1 : 0;
    return count;
}

// Every file on a step's argument list comes after "--no-glob"; the last is the output.
QStringList FilesOf(const MergeStep &step)
{
    QStringList files;
    const QStringList &arguments = step.command.arguments();
    // The bound leaves room for the name after the marker, and the inner increment steps over that
    // name so that it is not read as a marker.
    for (int i = 0; i + 1 < arguments.size(); ++i)
        if (arguments.at(i) == QStringLiteral("--no-glob"))
            files << arguments.at(++i);
    return files;
}

} // namespace

class TestMergePlan : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void countsStepsPerLevel_data();
    void countsStepsPerLevel();
    void spellsCommandsOfTwentyFiveTakes();
    void joinsEveryTakeOnceInOrder();
    void convertsMarkedTakesBeforeTheirJoin();
    void planOfNoTakesIsEmpty();
};

void TestMergePlan::countsStepsPerLevel_data()
{
    QTest::addColumn<int>("takes");
    QTest::addColumn<int>("level1");
    QTest::addColumn<int>("level2");
    QTest::addColumn<int>("level3");
    QTest::newRow("1") << 1 << 1 << 1 << 1;
    QTest::newRow("10") << 10 << 1 << 1 << 1;
    QTest::newRow("11") << 11 << 2 << 1 << 1;
    QTest::newRow("25") << 25 << 3 << 1 << 1;
    QTest::newRow("1001") << 1001 << 101 << 11 << 2;
    // Each level is the one before divided by ten and rounded up: 2049 takes give 205, then 21,
    // then 3.
    QTest::newRow("2049") << 2049 << 205 << 21 << 3;
}

void TestMergePlan::countsStepsPerLevel()
{
    QFETCH(int, takes);
    QFETCH(int, level1);
    QFETCH(int, level2);
    QFETCH(int, level3);
    const MergePlan plan = MergePlan::Build("sox", TakeNames(takes), Takes, Private);
    // The extra one is the step that writes temp_res.wav, present even for a single take.
    QCOMPARE(int(plan.steps().size()), level1 + level2 + level3 + 1);
    QCOMPARE(plan.tempFiles().size(), int(plan.steps().size()));
    QCOMPARE(CountOutputs(plan, "temp10_"), level1);
    QCOMPARE(CountOutputs(plan, "temp100_"), level2);
    QCOMPARE(CountOutputs(plan, "temp1000_"), level3);
    QCOMPARE(plan.resultPath(), Private + "/temp_res.wav");
    for (const MergeStep &step : plan.steps()) {
        // One file of each step is its output, hence the minus one. The last step is exempt from
        // the limit because no level follows it to gather what is left.
        QVERIFY2(FilesOf(step).size() - 1 <= MergePlan::GroupSize || &step == &plan.steps().back(),
                 qPrintable(step.command.text()));
        QVERIFY(step.outputPath.startsWith(Private + "/"));
    }
}

void TestMergePlan::spellsCommandsOfTwentyFiveTakes()
{
    const MergePlan plan = MergePlan::Build("/usr/bin/sox", TakeNames(25), Takes, Private);
    QStringList group1, group3;
    for (int i = 0; i < 10; ++i)
        group1 << QStringLiteral("\"w%1.wav\"").arg(i, 4, 10, QLatin1Char('0'));
    for (int i = 20; i < 25; ++i)
        group3 << QStringLiteral("\"w%1.wav\"").arg(i, 4, 10, QLatin1Char('0'));
    // First-level joins run in the takes folder, so their output needs a full path; later joins
    // run in the private folder and use bare names. The text leaves out the "--no-glob" markers
    // that FilesOf looks for in the arguments.
    const QStringList expected = {
        "\"/usr/bin/sox\" -R " + group1.join(' ') + " /private/temp10_0.wav",
        QString(), // checked by its count of inputs below
        "\"/usr/bin/sox\" -R " + group3.join(' ') + " /private/temp10_2.wav",
        "\"/usr/bin/sox\" -R temp10_0.wav temp10_1.wav temp10_2.wav temp100_0.wav",
        "\"/usr/bin/sox\" -R temp100_0.wav temp1000_0.wav",
        "\"/usr/bin/sox\" -R temp1000_0.wav temp_res.wav"};
    QCOMPARE(int(plan.steps().size()), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        if (!expected.at(i).isEmpty())
            QCOMPARE(plan.steps().at(size_t(i)).command.text(), expected.at(i));
    // Ten takes and the output.
    QCOMPARE(FilesOf(plan.steps().at(1)).size(), 11);
    QCOMPARE(plan.steps().at(0).workingFolder, Takes);
    QCOMPARE(plan.steps().at(3).workingFolder, Private);
    QCOMPARE(plan.steps().at(3).command.program(), QStringLiteral("/usr/bin/sox"));
}

void TestMergePlan::joinsEveryTakeOnceInOrder()
{
    // 1001 leaves one take alone in the last group, where a slip in the grouping would lose or
    // repeat it.
    const QStringList names = TakeNames(1001);
    const MergePlan plan = MergePlan::Build("sox", names, Takes, Private);
    QStringList joined;
    // With nothing to convert, only first-level joins run in the takes folder; the last file of
    // each is its output and is dropped.
    for (const MergeStep &step : plan.steps())
        if (step.workingFolder == Takes)
            joined << FilesOf(step).mid(0, FilesOf(step).size() - 1);
    QCOMPARE(joined, names);
}

void TestMergePlan::convertsMarkedTakesBeforeTheirJoin()
{
    // Takes 1 and 11 are marked, one in each group of the first level.
    const MergePlan plan = MergePlan::Build(
        "sox", TakeNames(12), Takes, Private,
        {false, true, false, false, false, false, false, false, false, false, false, true},
        {48000, 2});
    // Two conversions, two first-level joins, one join on each of the next two levels, and the
    // last step.
    QCOMPARE(int(plan.steps().size()), 2 + 2 + 1 + 1 + 1);
    const MergeStep &conversion = plan.steps().at(0);
    QVERIFY(conversion.conversion);
    QCOMPARE(conversion.firstTake, 1);
    QCOMPARE(conversion.workingFolder, Takes);
    QCOMPARE(
        conversion.command.text(),
        QStringLiteral("\"sox\" -R \"w0001.wav\" --channels 2 --rate 48000 /private/temp1_1.wav"));
    const MergeStep &join = plan.steps().at(1);
    // The inputs are positions of earlier steps whose output this join reads, not of takes. Here
    // that is the conversion at 0; takes read directly are not listed.
    QCOMPARE(join.inputs, std::vector<int>{0});
    QCOMPARE(FilesOf(join).mid(0, 3),
             QStringList({"w0000.wav", "/private/temp1_1.wav", "w0002.wav"}));
    // Each conversion stands right before its own join, so the second pair is at 2 and 3.
    QCOMPARE(plan.steps().at(3).inputs, std::vector<int>{2});
    QCOMPARE(FilesOf(plan.steps().at(3)),
             QStringList({"w0010.wav", "/private/temp1_11.wav", "/private/temp10_1.wav"}));
}

void TestMergePlan::planOfNoTakesIsEmpty()
{
    const MergePlan plan = MergePlan::Build("sox", {}, Takes, Private);
    QVERIFY(plan.steps().empty());
    QVERIFY(plan.resultPath().isEmpty());
}

QTEST_GUILESS_MAIN(TestMergePlan)
#include "tst_MergePlan.moc"
