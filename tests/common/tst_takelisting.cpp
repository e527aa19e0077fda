/*
 * Checks how a folder is listed as takes and how paths, file names and words turn into each other.
 * The first tests look at the listing and at the name functions apart. The last one joins them:
 * for a word that may name a file it creates that file, lists the folder and expects the same word
 * back. Files are made in temporary folders that vanish with their QTemporaryDir, so no row sees
 * the files of another.
 */
#include "TakeListing.h"
#include "TakeNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

class TestTakeListing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listsWavFilesSortedWithoutCase();
    void missingFolderListsNothing();
    void namesAndWords_data();
    void namesAndWords();
    void wordsThatNameListedTakes_data();
    void wordsThatNameListedTakes();
};

void TestTakeListing::listsWavFilesSortedWithoutCase()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Four names must be left out: "notes.txt" and "a.wav.bak" end differently, "wav" has no dot,
    // and ".hidden.wav" is hidden. The spelling "WAV" or "Wav" of the ending makes no difference.
    const QStringList files = {"б.wav",     "B.WAV", "a.wav",       "c.Wav",
                               "notes.txt", "wav",   ".hidden.wav", "a.wav.bak"};
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A folder with a matching name is not a take and must not be listed.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.wav")));
    // In plain character order "B.WAV" would come before "a.wav"; ignoring case puts it between
    // "a.wav" and "c.Wav". The names keep their spelling on disk.
    QCOMPARE(ListTakes(dir.path()), (QStringList{"a.wav", "B.WAV", "c.Wav", "б.wav"}));
}

void TestTakeListing::missingFolderListsNothing()
{
    // A missing folder is no error here: it gives the same empty list as a folder without takes.
    QVERIFY(ListTakes(QStringLiteral("/nonexistent/folder")).isEmpty());
}

void TestTakeListing::namesAndWords_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("bareName");
    QTest::addColumn<QString>("word");
    QTest::newRow("slash") << "/home/user/слово.wav"
                           << "слово.wav"
                           << "слово";
    // A backslash is an ordinary character of a Linux file name.
    QTest::newRow("backslash") << "C:\\takes\\word.wav"
                               << "C:\\takes\\word.wav"
                               << "C:\\takes\\word";
    QTest::newRow("mixed, last slash wins") << "a\\b/c\\d.wav"
                                            << "c\\d.wav"
                                            << "c\\d";
    QTest::newRow("upper-case ending") << "A.B.WAV"
                                       << "A.B.WAV"
                                       << "A.B";
    // An empty word is the sign that a path is not a take.
    QTest::newRow("not a take") << "/tmp/notes.txt"
                                << "notes.txt"
                                << "";
    QTest::newRow("ending only") << "/tmp/.wav"
                                 << ".wav"
                                 << "";
    QTest::newRow("trailing separator") << "/tmp/"
                                        << ""
                                        << "";
}

void TestTakeListing::namesAndWords()
{
    QFETCH(QString, path);
    QFETCH(QString, bareName);
    QFETCH(QString, word);
    QCOMPARE(TakeNames::BareName(path), bareName);
    QCOMPARE(TakeNames::WordOf(path), word);
    // A word holds neither the folder nor the spelling of the ending, so the round trip starts
    // from the word and not from the path.
    if (!word.isEmpty())
        QCOMPARE(TakeNames::WordOf(TakeNames::FileNameFor(word)), word);
}

void TestTakeListing::wordsThatNameListedTakes_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("namesFile");
    // The outer blanks, the double blank and the capitals must all survive the way to the disk and
    // back.
    QTest::newRow("cyrillic with blanks") << " ПРИВЕТ  мир " << true;
    QTest::newRow("backslash") << "a\\b" << true;
    // The file is called "т.е..wav", and only the last ending may come off, so the final dot of
    // the word stays.
    QTest::newRow("dot inside and at the end") << "т.е." << true;
    // "<word>.wav" of 255 bytes, the most a file name holds, and of 256.
    QTest::newRow("longest") << QString(125, QChar(0x0416)) + "x" << true;
    // The limit counts bytes, not characters: 125 letters of two UTF-8 bytes each, "xy" and ".wav"
    // make 250 + 2 + 4 = 256.
    QTest::newRow("one byte too long") << QString(125, QChar(0x0416)) + "xy" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("slash") << "a/b" << false;
    // The NUL is joined in as a QChar because a plain string literal would end at it when
    // converted. File calls of the system end a name there too.
    QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    // Its take would be hidden, and the list shows no hidden file.
    QTest::newRow("leading dot") << ".hidden" << false;
}

// A word that may name a file gives a take that the list shows under that word.
void TestTakeListing::wordsThatNameListedTakes()
{
    QFETCH(QString, word);
    QFETCH(bool, namesFile);
    QCOMPARE(TakeNames::CanNameFile(word), namesFile);
    if (!namesFile)
        return;
    QTemporaryDir dir;
    QFile take(dir.filePath(TakeNames::FileNameFor(word)));
    QVERIFY2(take.open(QIODevice::WriteOnly), qPrintable(take.errorString()));
    take.close();
    const QStringList listed = ListTakes(dir.path());
    // The folder is new for this row, so the list must hold exactly this one name.
    QCOMPARE(listed, QStringList{TakeNames::FileNameFor(word)});
    QCOMPARE(TakeNames::WordOf(listed.first()), word);
}

QTEST_GUILESS_MAIN(TestTakeListing)
#include "tst_takelisting.moc"
