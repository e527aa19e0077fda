#include "DatasetEngine.h"
#include "ExportCommandLine.h"
#include "FaultySox.h"
#include "TakeListing.h"
#include "support/EngineSteps.h"
#include "support/ExportRun.h"
#include "support/ManifestReader.h"
#include "support/TestTakes.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

namespace
{

using ExportRun::Outcome;
using ExportRun::Run;

// Cyrillic with ё, an apostrophe, a hyphen, a blank; МАМА and мама differ only in
// case, мэр and мер are equal after transliteration.
const QStringList Words = {QStringLiteral("мама"),     QStringLiteral("МАМА"),
                           QStringLiteral("мэр"),      QStringLiteral("мер"),
                           QStringLiteral("ёлка"),     QStringLiteral("д'Артаньян"),
                           QStringLiteral("Ёж-объём"), QStringLiteral("доброе утро")};

// Long and loud enough for the take check's "ok".
const qint64 TakeFrames = 8820;

// A word and the file the manifest gives it, relative to the dataset folder.
using Pairs = QList<QPair<QString, QString>>;

Pairs FromLjSpeech(const QString &folder)
{
    Pairs pairs;
    for (const QStringList &row : ManifestReader::Rows(QDir(folder).filePath("metadata.csv"), '|',
                                                       ManifestReader::Quoting::None)) {
        [&] {
            QCOMPARE(row.size(), 3);
            QCOMPARE(row.at(2), row.at(1));
            QVERIFY2(QRegularExpression("^[A-Za-z0-9_-]+$").match(row.at(0)).hasMatch(),
                     qPrintable(row.at(0)));
        }();
        pairs << qMakePair(row.value(1), QStringLiteral("wavs/%1.wav").arg(row.value(0)));
    }
    return pairs;
}

Pairs FromCsv(const QString &folder)
{
    auto rows = ManifestReader::Rows(QDir(folder).filePath("metadata.csv"), ',',
                                     ManifestReader::Quoting::Rfc4180);
    Pairs pairs;
    [&] {
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.takeFirst(),
                 (QStringList{"file", "word", "duration", "sample_rate", "channels", "verdict",
                              "speaker", "language", "gender", "age", "region", "licence"}));
        for (const QStringList &row : std::as_const(rows)) {
            QCOMPARE(row.size(), 12);
            const QStringList layout =
                TestTakes::Layout(QDir(folder).filePath(row.at(0))).split('/');
            QCOMPARE(layout.size(), 3);
            QCOMPARE(row.at(3), layout.at(0));
            QCOMPARE(row.at(4), layout.at(1));
            QCOMPARE(row.at(2),
                     QString::number(layout.at(2).toDouble() / layout.at(0).toDouble(), 'f', 6));
            pairs << qMakePair(row.at(1), row.at(0));
        }
    }();
    return pairs;
}

Pairs FromAnki(const QString &folder)
{
    const QString path = QDir(folder).filePath("anki.txt");
    QFile file(path);
    Pairs pairs;
    [&] {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readLine(), QByteArray("#separator:tab\n"));
        QCOMPARE(file.readLine(), QByteArray("#html:true\n"));
        const QRegularExpression sound("^\\[sound:([^\\]/\\\\]+)\\]$");
        for (const QStringList &row :
             ManifestReader::Rows(path, '\t', ManifestReader::Quoting::Rfc4180, 2)) {
            QCOMPARE(row.size(), 2);
            const auto match = sound.match(row.at(1));
            QVERIFY2(match.hasMatch(), qPrintable(row.at(1)));
            pairs << qMakePair(row.at(0), match.captured(1));
        }
    }();
    return pairs;
}

// Dictionary files carry the word in their name: "Uk-<word>.ogg", or with a
// suffix when an earlier name took it.
Pairs FromCommons(const QString &folder)
{
    Pairs pairs;
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString &word : Words)
        for (const QString &file : files)
            if (QRegularExpression("^Uk-" + QRegularExpression::escape(word) + "(_\\d+)?\\.ogg$")
                    .match(file)
                    .hasMatch())
                pairs << qMakePair(word, file);
    [&] { QCOMPARE(files.size(), Words.size()); }();
    return pairs;
}

QStringList HiddenEntries(const QString &folder)
{
    return QDir(folder)
        .entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
        .filter(QRegularExpression("^\\."));
}

} // namespace

class TestDatasetExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void writesEachManifest_data();
    void writesEachManifest();
    void refuses_data();
    void refuses();
    void forceReplacesTheFolder();
    void failedRunLeavesNoFolder();
    void failedConversionStopsTheRun_data();
    void failedConversionStopsTheRun();
    void cancelLeavesNoFolder();

private:
    QString out() const { return m_root->filePath("dataset"); }
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_takes;
};

void TestDatasetExport::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    m_takes = m_root->filePath("takes");
    QVERIFY(QDir().mkpath(m_takes));
    for (int i = 0; i < Words.size(); ++i)
        TestTakes::WriteWav(QDir(m_takes).filePath(Words.at(i) + ".wav"), TakeFrames, 44100, 1,
                            300.0 + 50 * i);
}

void TestDatasetExport::writesEachManifest_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("layout"); // rate/channels
    QTest::addColumn<int>("renamed");
    QTest::newRow("ljspeech") << QStringList{"--manifest", "ljspeech"} << "WAV"
                              << "22050/1" << 2;
    QTest::newRow("csv") << QStringList{"--manifest=csv", "--format",   "ogg", "--rate",
                                        "16000",          "--channels", "2"}
                         << "OGG"
                         << "16000/2" << 2;
    QTest::newRow("anki") << QStringList{"--manifest", "anki"} << "MPEG"
                          << "44100/1" << 2;
    // Dictionary names keep the Cyrillic, so only МАМА and мама meet.
    QTest::newRow("commons") << QStringList{"--manifest", "commons", "--lang", "Uk"} << "OGG"
                             << "44100/1" << 1;
}

void TestDatasetExport::writesEachManifest()
{
    QFETCH(QStringList, options);
    QFETCH(QString, container);
    QFETCH(QString, layout);
    QFETCH(int, renamed);
    TestTakes::WriteGarbage(QDir(m_takes).filePath("broken.wav"));

    const Outcome outcome = Run(QStringList{"dataset"} + options + QStringList{m_takes, out()});
    QCOMPARE(outcome.status, 1);
    QVERIFY2(outcome.err.contains("Не обработано файлов: 1 из 9.\nПервая ошибка: \"broken.wav\""),
             qPrintable(outcome.err));
    QVERIFY2(outcome.err.contains(QStringLiteral("Переименовано файлов: %1 ").arg(renamed)),
             qPrintable(outcome.err));

    const QString manifest = options.at(0) == "--manifest" ? options.at(1) : "csv";
    const Pairs pairs = manifest == "ljspeech" ? FromLjSpeech(out())
                        : manifest == "csv"    ? FromCsv(out())
                        : manifest == "anki"   ? FromAnki(out())
                                               : FromCommons(out());
    QStringList words, folded;
    for (const auto &[word, file] : pairs) {
        words << word;
        folded << file.toCaseFolded();
        const QString path = QDir(out()).filePath(file);
        QCOMPARE(TestTakes::Container(path), container);
        QVERIFY2(TestTakes::Layout(path).startsWith(layout + '/'), qPrintable(path));
    }
    QStringList expected = Words;
    words.sort();
    expected.sort();
    QCOMPARE(words, expected);
    folded.removeDuplicates();
    QCOMPARE(folded.size(), Words.size());
    QCOMPARE(QDir(m_takes).entryList(QDir::Files).size(), Words.size() + 1);
    QCOMPARE(HiddenEntries(m_root->path()), QStringList());
}

void TestDatasetExport::refuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("problem");
    QTest::newRow("no manifest") << QStringList{"TAKES", "OUT"} << "нужен --manifest";
    QTest::newRow("unknown manifest")
        << QStringList{"--manifest", "tsv", "TAKES", "OUT"} << "недопустимое значение --manifest";
    QTest::newRow("ljspeech as mp3")
        << QStringList{"--manifest", "ljspeech", "--format", "mp3", "TAKES", "OUT"}
        << "только в формате wav";
    QTest::newRow("rate out of range")
        << QStringList{"--manifest", "csv", "--rate", "100", "TAKES", "OUT"} << "--rate";
    QTest::newRow("pattern without word")
        << QStringList{"--manifest", "commons", "--pattern", "{lang}.ogg", "TAKES", "OUT"}
        << "{word}";
    QTest::newRow("pattern and format disagree")
        << QStringList{"--manifest", "commons", "--format", "mp3", "TAKES", "OUT"}
        << "не совпадает";
    QTest::newRow("folder with files")
        << QStringList{"--manifest", "csv", "TAKES", "FULL"} << "укажите --force";
    QTest::newRow("takes folder itself")
        << QStringList{"--manifest", "csv", "--force", "TAKES", "TAKES"}
        << "не может быть папкой с записями";
    QTest::newRow("folder holding the takes")
        << QStringList{"--manifest", "csv", "--force", "TAKES", "ROOT"}
        << "не может быть папкой с записями";
}

void TestDatasetExport::refuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, problem);
    const QString full = m_root->filePath("full");
    QDir().mkpath(full);
    QFile keep(QDir(full).filePath("keep.txt"));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.close();
    arguments.replaceInStrings("TAKES", m_takes);
    arguments.replaceInStrings("OUT", out());
    arguments.replaceInStrings("FULL", full);
    arguments.replaceInStrings("ROOT", m_root->path());

    const Outcome outcome = Run(QStringList{"dataset"} + arguments);
    QCOMPARE(outcome.status, 2);
    QVERIFY2(outcome.err.contains(problem), qPrintable(outcome.err));
    QVERIFY(!QFileInfo::exists(out()));
    QVERIFY(keep.exists());
    QCOMPARE(ListTakes(m_takes).size(), Words.size());
    QCOMPARE(HiddenEntries(m_root->path()), QStringList());
}

void TestDatasetExport::forceReplacesTheFolder()
{
    QDir().mkpath(QDir(out()).filePath("old/inner"));
    QFile old(QDir(out()).filePath("old/inner/old.txt"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();

    const Outcome outcome = Run({"dataset", "--manifest", "ljspeech", "--force", m_takes, out()});
    QCOMPARE(outcome.status, 0);
    QVERIFY2(outcome.out.startsWith("Задание выполнено\nПереименовано файлов: 2"),
             qPrintable(outcome.out));
    QCOMPARE(QDir(out()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"metadata.csv", "wavs"}));
    QCOMPARE(QDir(out()).entryList({"*.wav"}, QDir::Files).size(), 0);
    QCOMPARE(QDir(QDir(out()).filePath("wavs")).entryList(QDir::Files).size(), Words.size());
    QCOMPARE(HiddenEntries(m_root->path()), QStringList());
}

void TestDatasetExport::failedRunLeavesNoFolder()
{
    const Outcome outcome =
        Run({"dataset", "--manifest", "anki", "--sox", "/nonexistent/sox", m_takes, out()});
    QCOMPARE(outcome.status, 1);
    QVERIFY2(outcome.err.contains("не удалось запустить SoX"), qPrintable(outcome.err));
    QVERIFY(!QFileInfo::exists(out()));
    QCOMPARE(HiddenEntries(m_root->path()), QStringList());
}

void TestDatasetExport::failedConversionStopsTheRun_data()
{
    QTest::addColumn<FaultySox::Fault>("fault");
    QTest::newRow("exit status") << FaultySox::Fault::ExitStatus;
    QTest::newRow("FAIL line") << FaultySox::Fault::FailLine;
}

void TestDatasetExport::failedConversionStopsTheRun()
{
    QFETCH(FaultySox::Fault, fault);
    const FaultySox sox(m_root->path(), TestTakes::SoxPath(), 3, fault);
    const Outcome outcome = Run(
        {"dataset", "--manifest", "ljspeech", "--jobs", "1", "--sox", sox.path(), m_takes, out()});
    // The take itself is readable: a dataset without it would pass for whole.
    QVERIFY2(outcome.status == 1, qPrintable(outcome.err));
    QVERIFY2(outcome.err.contains("Задание прервано: не удалось записать \"wavs/"),
             qPrintable(outcome.err));
    QVERIFY(!QFileInfo::exists(out()));
    QCOMPARE(HiddenEntries(m_root->path()), QStringList());
}

void TestDatasetExport::cancelLeavesNoFolder()
{
    DatasetSettings settings;
    settings.soxPath = TestTakes::SoxPath();
    settings.takesFolder = m_takes;
    settings.outputFolder = out();
    DatasetEngine engine;
    engine.setJobs(2);
    engine.prepare(settings, ListTakes(m_takes));
    QVERIFY(!EngineSteps::Start(engine));
    while (engine.stage() != DatasetEngine::Stage::Converting || engine.position() < 3)
        EngineSteps::Turn(engine);
    QVERIFY(!HiddenEntries(m_root->path()).isEmpty());
    engine.cancel();
    EngineSteps::AwaitProcesses(engine, 5000);
    QVERIFY(!engine.isBusy());
    QVERIFY(!QFileInfo::exists(out()));
    QCOMPARE(HiddenEntries(m_root->path()), QStringList());
}

QTEST_GUILESS_MAIN(TestDatasetExport)
#include "tst_DatasetExport.moc"
