/*
 * Merges takes of known length through the export command line and reads back the two text files
 * written beside the merged audio: a tab-separated index with CRLF line ends and a label file with
 * LF line ends. The rows of both files are walked together against a running total of frames, so a
 * wrong start or end shows at the row where it arises. A second test makes the merge fail and
 * expects an empty output folder.
 */
#include "ExportCommandLine.h"
#include "support/TestTakes.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace lexivo;

namespace
{

int Run(const QStringList &arguments)
{
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    return RunExportCommandLine(arguments, out, err, false);
}

// A file that cannot be opened gives no rows, which the callers catch by comparing the row count.
QList<QByteArrayList> Columns(const QString &path, const QByteArray &lineEnd)
{
    QFile file(path);
    QList<QByteArrayList> rows;
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    QByteArray text = file.readAll();
    // QVERIFY returns without a value when it fails, which this function may not do, so it sits in
    // a lambda of its own. After a failure the test is marked as failed, but reading goes on.
    [&] { QVERIFY(text.endsWith(lineEnd)); }();
    // Without this the split would add an empty last row.
    text.chop(lineEnd.size());
    for (const QByteArray &line : text.split('\n'))
        rows << (lineEnd == "\r\n" ? line.chopped(line.endsWith('\r') ? 1 : 0) : line).split('\t');
    return rows;
}

// Rounding undoes the six-decimal text: 4410 frames at 96000 Hz are written as 0.045938, and
// 0.045938 * 96000 = 4410.048 gives 4410 again.
qint64 Sample(const QByteArray &seconds, int rate)
{
    return std::llround(seconds.toDouble() * rate);
}

// Words in the order that the takes are listed; lengths in frames that do not
// fall on round times.
const QStringList Words = {QStringLiteral("ёж"), QStringLiteral("it's"),
                           QStringLiteral("по-русски"), QStringLiteral("доброе утро")};
// Paired with Words by position; the sum is 15331.
const QList<qint64> Frames = {4410, 3001, 7919, 1};

} // namespace

class TestMergeLabels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void labelsFollowTheIndex_data();
    void labelsFollowTheIndex();
    void noLabelsWithoutMerge();
};

void TestMergeLabels::labelsFollowTheIndex_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("output");
    QTest::newRow("44100 to wav") << 44100 << "all.wav";
    QTest::newRow("96000 to mp3") << 96000 << "всё.mp3";
}

void TestMergeLabels::labelsFollowTheIndex()
{
    QFETCH(int, rate);
    QFETCH(QString, output);
    QTemporaryDir takes, out;
    for (int i = 0; i < Words.size(); ++i)
        TestTakes::WriteWav(takes.filePath(Words.at(i) + ".wav"), Frames.at(i), rate);
    TestTakes::WriteGarbage(takes.filePath("broken.wav"));
    const QString merged = out.filePath(output);
    // The status is 1 because of broken.wav, yet the four good takes are still merged.
    QCOMPARE(Run({"merge", "--rate", QString::number(rate), takes.path(), merged}), 1);

    const QString stem = QFileInfo(merged).completeBaseName();
    const auto index = Columns(out.filePath(stem + ".dat"), "\r\n");
    const auto labels = Columns(out.filePath(stem + ".labels.txt"), "\n");
    QCOMPARE(index.size(), Words.size());
    QCOMPARE(labels.size(), Words.size());
    QStringList sorted = Words;
    sorted.sort(Qt::CaseInsensitive);
    qint64 start = 0;
    for (int i = 0; i < labels.size(); ++i) {
        const QByteArrayList &label = labels.at(i);
        QCOMPARE(label.size(), 3);
        QVERIFY2(QRegularExpression("^\\d+\\.\\d{6}$").match(label.at(0)).hasMatch(), label.at(0));
        QCOMPARE(QString::fromUtf8(label.at(2)), sorted.at(i));
        // The files are in sorted order and Frames is not, so the length is looked up by the word.
        const qint64 frames = Frames.at(Words.indexOf(sorted.at(i)));
        QCOMPARE(Sample(label.at(0), rate), Sample(index.at(i).at(2), rate));
        // Each label starts at the frame where the one before it ended, with no gap.
        QCOMPARE(Sample(label.at(0), rate), start);
        start += frames;
        QCOMPARE(Sample(label.at(1), rate), start);
    }
    if (output.endsWith(".wav"))
        QCOMPARE(TestTakes::Layout(merged), QStringLiteral("%1/1/%2").arg(rate).arg(start));
}

void TestMergeLabels::noLabelsWithoutMerge()
{
    QTemporaryDir takes, out;
    TestTakes::WriteWav(takes.filePath("мама.wav"), 4410);
    QCOMPARE(Run({"merge", "--sox", "/nonexistent/sox", takes.path(), out.filePath("all.wav")}), 1);
    // Hidden entries are listed too, so a leftover temporary file with a leading dot would also
    // fail this.
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

QTEST_GUILESS_MAIN(TestMergeLabels)
#include "tst_MergeLabels.moc"
