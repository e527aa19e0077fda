/*
 * Runs the dataset export with an Anki package from the command line inside the test process and
 * checks what comes out. Before each test a fresh folder gets one sound file per entry of Words;
 * Run then returns an exit status and error text, and ReadPackage has a Python script open the
 * finished package, so it is not judged by the code that wrote it. Refused options are tested
 * through the same route. The size limits are tested by calling AnkiPackage::SizeProblem with
 * plain numbers, and once more on a real small disk.
 */
#include "AnkiPackage.h"
#include "SmallDisk.h"
#include "support/ExportRun.h"
#include "support/TestTakes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

namespace
{

using ExportRun::Outcome;
using ExportRun::Run;

// These become file names and then note words. They cover an apostrophe, two words that differ
// only in case, and a word that looks like Anki's own sound tag and must stay text. "Мир" and
// "мир" need a file system that tells case apart.
const QStringList Words = {QStringLiteral("мама"),       QStringLiteral("ёлка"),
                           QStringLiteral("д'Артаньян"), QStringLiteral("Мир"),
                           QStringLiteral("мир"),        QStringLiteral("[sound:чужой.mp3]")};

// What Python's zipfile and sqlite3 find in the package (tests/export/scripts/read_apkg.py).
QJsonObject ReadPackage(const QString &path)
{
    // Needs python3 on the path and LEXIVO_SOURCE_DIR in the environment, which leads to the
    // script.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {qEnvironmentVariable("LEXIVO_SOURCE_DIR") +
                      QStringLiteral("/tests/export/scripts/read_apkg.py"),
                  path});
    // On failure the script's error text goes to the log and the result is an empty object. Its
    // "faults" then read as an empty list, so a test must also check something that has to be
    // present, such as the words.
    if (!python.waitForFinished() || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QStringList Strings(const QJsonValue &value)
{
    // A missing key or a value that is no array gives an empty list, as toArray() does.
    QStringList strings;
    for (const QJsonValue &item : value.toArray())
        strings << item.toString();
    return strings;
}

// Takes the list by value, so it can sort a copy of the constant Words.
QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the table of rows for the slot of the same name.
class TestAnkiPackage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test and before each row of a table, so no row sees files
    // left by another.
    void init();
    void importerFindsEveryWordAndSound();
    void deckNameFromOption();
    void severalSpeakersOfOneWord();
    void refusedOptions_data();
    void refusedOptions();
    void sizeProblems_data();
    void sizeProblems();
    void tooLargeForTheDiskLeavesNothing();

private:
    // The folder's name matters: without --deck it becomes the name of both the deck and the
    // package.
    QString takes() const { return m_root->filePath(QStringLiteral("Слова")); }
    // Not created by init(), so that refusedOptions() can tell whether the export made it.
    QString out() const { return m_root->filePath(QStringLiteral("deck")); }
    std::unique_ptr<QTemporaryDir> m_root;
};

void TestAnkiPackage::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(takes()));
    // The last argument runs from 300 to 500 in steps of 40, so no two words are written with the
    // same arguments.
    for (int i = 0; i < Words.size(); ++i)
        TestTakes::WriteWav(QDir(takes()).filePath(Words.at(i) + ".wav"), 22050, 44100, 1,
                            300.0 + 40 * i);
}

void TestAnkiPackage::importerFindsEveryWordAndSound()
{
    const Outcome outcome = Run({"dataset", "--manifest", "anki", "--apkg", takes(), out()});
    QCOMPARE(outcome.status, 0);
    const QJsonObject package = ReadPackage(QDir(out()).filePath(QStringLiteral("Слова.apkg")));
    QCOMPARE(Strings(package.value("faults")), QStringList());
    QCOMPARE(package.value("version").toInt(), 11);
    QCOMPARE(Strings(package.value("decks")), (QStringList{"Default", QStringLiteral("Слова")}));
    // Both sides are sorted because the order of the notes is not what is tested here.
    QCOMPARE(Sorted(Strings(package.value("words"))), Sorted(Words));
    // The text import stays beside the package.
    QVERIFY(QFile::exists(QDir(out()).filePath("anki.txt")));
    // Six words must give six files; "Мир" and "мир" may not end up in one.
    QCOMPARE(QDir(out()).entryList({"*.mp3"}).size(), Words.size());
}

void TestAnkiPackage::deckNameFromOption()
{
    // "::" is Anki's separator between a deck and its subdeck. It and the quotes must survive both
    // in the deck name and in the package's file name.
    const QString deck = QStringLiteral("Русский::Слоги «1»");
    QCOMPARE(
        Run({"dataset", "--manifest", "anki", "--apkg", "--deck", deck, takes(), out()}).status, 0);
    const QJsonObject package = ReadPackage(QDir(out()).filePath(deck + ".apkg"));
    QCOMPARE(Strings(package.value("decks")), (QStringList{"Default", deck}));
    QCOMPARE(package.value("words").toArray().size(), Words.size());
}

// The same word from two folders: two notes, each with its own sound.
void TestAnkiPackage::severalSpeakersOfOneWord()
{
    const QString other = m_root->filePath("other");
    QVERIFY(QDir().mkpath(other));
    // The same file name as in the first folder but another last argument, so the two sounds are
    // not copies of each other.
    TestTakes::WriteWav(QDir(other).filePath(QStringLiteral("мама.wav")), 22050, 44100, 1, 880.0);
    QCOMPARE(Run({"dataset", "--manifest", "anki", "--apkg", takes(), other, out()}).status, 0);
    // With several folders the package is still named after the first one.
    const QJsonObject package = ReadPackage(QDir(out()).filePath(QStringLiteral("Слова.apkg")));
    QCOMPARE(Strings(package.value("faults")), QStringList());
    QCOMPARE(Strings(package.value("words")).count(QStringLiteral("мама")), 2);
}

void TestAnkiPackage::refusedOptions_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("slash") << QStringList{"--manifest", "anki", "--apkg", "--deck", "a/b"}
                           << QStringLiteral("не может содержать \"/\"");
    // Its expected text goes on past the one in the "slash" row, up to the mention of control
    // characters.
    QTest::newRow("control") << QStringList{"--manifest", "anki", "--apkg", "--deck", "a\tb"}
                             << QStringLiteral("не может содержать \"/\" или управляющие");
    // A single space counts as an empty name.
    QTest::newRow("empty") << QStringList{"--manifest", "anki", "--apkg", "--deck", " "}
                           << QStringLiteral("имя колоды не может быть пустым");
    QTest::newRow("dot dot") << QStringList{"--manifest", "anki", "--apkg", "--deck", ".."}
                             << QStringLiteral("имя колоды не может быть \"..\"");
    // The limit is in bytes: 130 letters of two bytes each in UTF-8 make 260, over 255, though the
    // count of characters is well below it.
    QTest::newRow("too long") << QStringList{"--manifest", "anki", "--apkg", "--deck",
                                             QString(130, QChar(0x044f))}
                              << QStringLiteral("длиннее 255 байт");
    QTest::newRow("other manifest") << QStringList{"--manifest", "csv", "--apkg"}
                                    << QStringLiteral("--apkg пишется только с --manifest anki");
    QTest::newRow("deck alone") << QStringList{"--manifest", "anki", "--deck", "x"}
                                << QStringLiteral("нужен и --apkg");
}

void TestAnkiPackage::refusedOptions()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    const Outcome outcome = Run(QStringList{"dataset"} + options + QStringList{takes(), out()});
    QCOMPARE(outcome.status, 2);
    QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
    // A refusal has to come before the output folder is created.
    QVERIFY(!QFileInfo::exists(out()));
}

void TestAnkiPackage::sizeProblems_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("available");
    QTest::addColumn<QByteArray>("fileSystem");
    QTest::addColumn<QString>("message");
    // The LL suffix keeps the product in 64 bits, which the rows of 4 GiB and more need.
    const qint64 gib = 1024LL * 1024 * 1024;
    QTest::newRow("fits") << gib << 2 * gib << QByteArray("ext4") << QString();
    QTest::newRow("large on ext4") << 5 * gib << 6 * gib << QByteArray("ext4") << QString();
    // -1 stands for free space that could not be found out, and that alone is no reason to refuse.
    QTest::newRow("free space unknown") << gib << qint64(-1) << QByteArray("fuse") << QString();
    // A package of 2 GiB is 2048 MiB, yet the message asks for 2049: the need is stated as one MiB
    // above the bare size.
    QTest::newRow("no space") << 2 * gib << gib << QByteArray("ext4")
                              << QStringLiteral("нужно 2049 МиБ, а на диске свободно 1024 МиБ");
    // Exactly 4 GiB is already too much for FAT, and the last row shows that one byte less is
    // accepted. Both have 6 GiB free, so space cannot be the cause.
    QTest::newRow("fat, 4 GiB") << 4 * gib << 6 * gib << QByteArray("vfat")
                                << QStringLiteral("не хранит файлы больше 4 ГиБ");
    QTest::newRow("fat, under 4 GiB") << 4 * gib - 1 << 6 * gib << QByteArray("vfat") << QString();
}

void TestAnkiPackage::sizeProblems()
{
    QFETCH(qint64, bytes);
    QFETCH(qint64, available);
    QFETCH(QByteArray, fileSystem);
    QFETCH(QString, message);
    const QString problem = AnkiPackage::SizeProblem("/m/x.apkg", bytes, available, fileSystem);
    if (message.isEmpty())
        QCOMPARE(problem, QString());
    else
        QVERIFY2(problem.contains(message) && problem.contains("/m/x.apkg"), qPrintable(problem));
}

// The sound files fit on the disk, but not a second copy of them in the package.
void TestAnkiPackage::tooLargeForTheDiskLeavesNothing()
{
    SmallDisk disk(640 * 1024);
    LEXIVO_REQUIRE_SMALL_DISK(disk);
    // Six longer takes of four seconds join the six from init(). They lie in the ordinary
    // temporary folder, so only the output uses up the small disk.
    for (int i = 0; i < 6; ++i)
        TestTakes::WriteWav(QDir(takes()).filePath(QStringLiteral("слово%1.wav").arg(i)), 4 * 44100,
                            44100, 1, 500.0 + 30 * i);
    const QString target = disk.filePath("deck");
    const Outcome outcome = Run({"dataset", "--manifest", "anki", "--apkg", takes(), target});
    QCOMPARE(outcome.status, 1);
    QVERIFY2(outcome.err.contains(QStringLiteral("для пакета \"%1/Слова.apkg\" нужно").arg(target)),
             qPrintable(outcome.err));
    // Hidden entries are listed too, so neither the target folder nor a partly written file may
    // remain.
    QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

QTEST_GUILESS_MAIN(TestAnkiPackage)
#include "tst_AnkiPackage.moc"
