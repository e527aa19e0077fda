/*
 * Checks the helpers for extensions, text replacement, file sizes and program folders against
 * fixed expectations, including edge cases that callers may lean on. QtTest first runs the slot
 * ending in `_data`, then runs the slot of the same name once for each row it added. QFETCH looks
 * a column up by name and type, so the two slots must agree on both. Only the file size test has
 * no table: it creates a real file in a temporary folder, while the other tests work on plain
 * strings.
 */
#include "SharedHelpers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

class TestSharedHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void withoutExtension_data();
    void withoutExtension();
    void withExtension_data();
    void withExtension();
    void replaceAll_data();
    void replaceAll();
    void fileSizeOf();
    void programDirOf_data();
    void programDirOf();
};

void TestSharedHelpers::withoutExtension_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("name") << "word.wav"
                          << "word";
    QTest::newRow("several dots") << "a.b.c.wav"
                                  << "a.b.c";
    // A text without a dot gives an empty result, not the text itself, so a caller that wants the
    // name back has to handle this case.
    QTest::newRow("no dot") << "word"
                            << "";
    // The last dot counts wherever it stands, even in a folder name: the cut falls inside "a.b"
    // and the rest of the path is lost.
    QTest::newRow("dot in folder only") << "/tmp/a.b/word"
                                        << "/tmp/a";
    QTest::newRow("leading dot") << ".wav"
                                 << "";
    QTest::newRow("full path") << "/tmp/x/слово.wav"
                               << "/tmp/x/слово";
}

void TestSharedHelpers::withoutExtension()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(WithoutExtension(text), expected);
}

void TestSharedHelpers::withExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");
    QTest::newRow("has it") << "out.mp3"
                            << ".mp3"
                            << "out.mp3";
    // The ending is compared without case, and a name that has it comes back in its own spelling.
    QTest::newRow("has it in capitals") << "OUT.MP3"
                                        << ".mp3"
                                        << "OUT.MP3";
    // A different extension is kept and the wanted one added after it, so "out.ogg" does not turn
    // into "out.mp3".
    QTest::newRow("other extension") << "out.ogg"
                                     << ".mp3"
                                     << "out.ogg.mp3";
    QTest::newRow("none") << "out"
                          << ".db"
                          << "out.db";
    // The name has two characters and the extension three, so the comparison of endings must cope
    // with a name that is too short.
    QTest::newRow("shorter than extension") << "db"
                                            << ".db"
                                            << "db.db";
    QTest::newRow("empty") << ""
                           << ".wav"
                           << ".wav";
}

void TestSharedHelpers::withExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, expected);
    QCOMPARE(WithExtension(name, extension), expected);
}

void TestSharedHelpers::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::newRow("decimal comma") << "0,94"
                                   << ","
                                   << "."
                                   << "0.94";
    QTest::newRow("every occurrence") << "a,b,c"
                                      << ","
                                      << ";"
                                      << "a;b;c";
    // The replacement contains the pattern. Each of the three letters becomes two, six in all; a
    // search that also went through the inserted text would find a new match each time.
    QTest::newRow("no rescan") << "aaa"
                               << "a"
                               << "aa"
                               << "aaaaaa";
    // Matches are taken from the left and do not overlap: those at 0 and 2 are replaced, the one
    // at 1 is not.
    QTest::newRow("overlapping pattern") << "aaaa"
                                         << "aa"
                                         << "b"
                                         << "bb";
    // An empty pattern leaves the text alone instead of matching between the characters.
    QTest::newRow("empty pattern") << "abc"
                                   << ""
                                   << "x"
                                   << "abc";
    QTest::newRow("absent") << "abc"
                            << "z"
                            << "x"
                            << "abc";
}

void TestSharedHelpers::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceAll(text, pattern, replacement), expected);
}

void TestSharedHelpers::fileSizeOf()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("take.wav"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1234, 'x'));
    // QFile buffers what is written, so the file must be closed before its size on disk is sure to
    // be 1234.
    file.close();
    QCOMPARE(FileSizeOf(path), 1234);
    // A missing file and a folder both count as 0 bytes, so a result of 0 does not tell them from
    // an empty file.
    QCOMPARE(FileSizeOf(dir.filePath(QStringLiteral("missing.wav"))), 0);
    QCOMPARE(FileSizeOf(dir.path()), 0);
}

void TestSharedHelpers::programDirOf_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("expected");
    QTest::newRow("linux folder") << "/usr/local/bin/lexivo"
                                  << "/usr/local/bin";
    // The root keeps its slash; an empty result is what a bare name gives.
    QTest::newRow("linux root") << "/lexivo"
                                << "/";
    QTest::newRow("windows folder") << "C:\\Program Files\\Lexivo\\Lexivo.exe"
                                    << "C:\\Program Files\\Lexivo";
    // The backslash stays here because "C:" alone means the current folder of the drive, not its
    // root.
    QTest::newRow("windows drive root") << "C:\\Lexivo.exe"
                                        << "C:\\";
    QTest::newRow("drive without backslash") << "C:Lexivo.exe"
                                             << "C:";
    QTest::newRow("bare name") << "lexivo"
                               << "";
}

void TestSharedHelpers::programDirOf()
{
    QFETCH(QString, executable);
    QFETCH(QString, expected);
    QCOMPARE(ProgramDirOf(executable), expected);
}

QTEST_GUILESS_MAIN(TestSharedHelpers)
#include "tst_sharedhelpers.moc"
