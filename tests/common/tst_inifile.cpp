/*
 * Checks how IniFile reads settings, changes a file in place and reports writes that fail. The
 * reading tests put raw text on disk with write() and query it through IniFile; the writing tests
 * go through IniFile and then look at the raw text, so that spacing, order and comments are
 * checked too. The test functions share one temporary folder. Most use the same Lexivo.ini in it,
 * which write() empties first, while tests that need an absent file choose another name.
 */
#include "IniFile.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace lexivo;

namespace
{

// Gives empty bytes when the file can't be opened, so a lost file differs from one with content.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void keysAndSectionsIgnoreCase();
    void writesInPlaceAndAppends();
    void fileFromScratchHasNoBlanksAroundEquals();
    void longValueIsCut();
    void unwritableFileNamesItsPath();
    void fullDiskKeepsTheOldFile();

private:
    QString write(const QByteArray &content);
    // Lives as long as the test object, so files stay from one test function to the next and go
    // when the run ends.
    QTemporaryDir m_dir;
};

// Returns the path with the content already on disk, as the QFile closes when it leaves scope. A
// file that can't be opened gives an empty path.
QString TestIniFile::write(const QByteArray &content)
{
    const QString path = m_dir.filePath(QStringLiteral("Lexivo.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(content);
    return path;
}

void TestIniFile::readInteger_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << QByteArray("42") << 42;
    QTest::newRow("negative") << QByteArray("-3") << -3;
    QTest::newRow("hex") << QByteArray("0x1F") << 31;
    QTest::newRow("hex capitals") << QByteArray("0XfF") << 255;
    // From here on 7 means the default that readInteger() passes in. No valid row has that value,
    // so a fallback can't be taken for a number read from the file.
    QTest::newRow("bare 0x is no integer") << QByteArray("0x") << 7;
    QTest::newRow("bad hex") << QByteArray("0xZZ") << 7;
    QTest::newRow("text") << QByteArray("abc") << 7;
    // The whole value has to be a number; its leading digits alone don't count.
    QTest::newRow("trailing junk") << QByteArray("12abc") << 7;
    QTest::newRow("empty") << QByteArray("") << 7;
    // 99999999999 is above 2147483647, the largest int, and gives the default instead of a wrapped
    // or clipped number.
    QTest::newRow("too large") << QByteArray("99999999999") << 7;
    QTest::newRow("blanks around") << QByteArray("  5  ") << 5;
}

void TestIniFile::readInteger()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    const IniFile ini(write("[Format]\nBits=" + value + "\n"));
    QCOMPARE(ini.readInteger(QStringLiteral("Format"), QStringLiteral("Bits"), 7), expected);
}

void TestIniFile::readBool_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");
    // Where the value is an integer, the default is the opposite of the expected result, so these
    // rows pass only if the value was really read.
    QTest::newRow("1") << QByteArray("1") << false << true;
    QTest::newRow("0") << QByteArray("0") << true << false;
    QTest::newRow("any other integer") << QByteArray("-5") << false << true;
    QTest::newRow("hex") << QByteArray("0x10") << false << true;
    // Text is not understood as a truth value: the word true gives the default, here false.
    QTest::newRow("word true is no integer") << QByteArray("true") << false << false;
    QTest::newRow("word gives default") << QByteArray("yes") << true << true;
}

void TestIniFile::readBool()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    const IniFile ini(write("[Effects]\nPitch=" + value + "\n"));
    QCOMPARE(ini.readBool(QStringLiteral("Effects"), QStringLiteral("Pitch"), defaultValue),
             expected);
}

void TestIniFile::keysAndSectionsIgnoreCase()
{
    // Case differs both ways: the file has the section in small letters and then in capitals, and
    // the keys likewise.
    const IniFile ini(write("[utilities]\nsox=/usr/bin/sox\n[FORMAT]\nBITS=2\n"));
    QCOMPARE(ini.readString(QStringLiteral("Utilities"), QStringLiteral("SOX"), QString()),
             QStringLiteral("/usr/bin/sox"));
    QCOMPARE(ini.readInteger(QStringLiteral("Format"), QStringLiteral("Bits"), 0), 2);
    QCOMPARE(ini.readString(QStringLiteral("Format"), QStringLiteral("Missing"), "dflt"),
             QStringLiteral("dflt"));
}

void TestIniFile::writesInPlaceAndAppends()
{
    const QString path =
        write("; made by hand\n[Format]\nBits=1\nChannels=1\n\n[Other]\nKeep=yes\n");
    {
        // The names are given in another case than in the file, so the existing Bits line has to
        // be found and changed.
        IniFile ini(path);
        ini.writeInteger(QStringLiteral("format"), QStringLiteral("bits"), 2);
        ini.writeString(QStringLiteral("Format"), QStringLiteral("Frequency"), QStringLiteral("3"));
        ini.writeBool(QStringLiteral("Effects"), QStringLiteral("Pitch"), true);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains(QStringLiteral("; made by hand")), qPrintable(text));
    // One check for three rules: the key keeps its spelling from the file, its line stays in
    // place, and a new key joins the end of its own section, not the end of the file.
    QVERIFY2(text.contains(QStringLiteral("Bits=2\nChannels=1\nFrequency=3")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("[Other]\nKeep=yes")), qPrintable(text));
    // A section that wasn't there is added after the existing ones.
    QVERIFY2(text.indexOf(QStringLiteral("[Effects]")) > text.indexOf(QStringLiteral("[Other]")),
             qPrintable(text));
    QCOMPARE(text.count(QStringLiteral("Bits")), 1);
}

void TestIniFile::fileFromScratchHasNoBlanksAroundEquals()
{
    // A name that write() doesn't use, so the file is really absent and exists() can be seen to
    // change.
    const QString path = m_dir.filePath(QStringLiteral("new.ini"));
    {
        IniFile ini(path);
        QVERIFY(!ini.exists());
        ini.writeString(QStringLiteral("Utilities"), QStringLiteral("SOX"),
                        QStringLiteral("/opt/звук/sox"));
        ini.writeInteger(QStringLiteral("Format"), QStringLiteral("Bits"), 0);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The Cyrillic folder name shows that values are written as UTF-8.
    QVERIFY2(text.contains(QStringLiteral("[Utilities]\nSOX=/opt/звук/sox\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("[Format]\nBits=0\n")), qPrintable(text));
    QVERIFY(IniFile(path).exists());
}

void TestIniFile::longValueIsCut()
{
    // A value that is too long is shortened to its first 2047 characters; it neither fails nor
    // gives the default.
    const IniFile ini(write("[Utilities]\nSOX=" + QByteArray(5000, 'a') + "\n"));
    QCOMPARE(ini.readString(QStringLiteral("Utilities"), QStringLiteral("SOX"), QString()).size(),
             2047);
}

void TestIniFile::unwritableFileNamesItsPath()
{
    // The folder is never made, so the write fails when the file is opened. The error has to hold
    // both the path and the system's reason on a line of its own.
    const QString path = m_dir.filePath(QStringLiteral("missing-folder/Lexivo.ini"));
    IniFile ini(path);
    QString error;
    QVERIFY(
        !ini.writeString(QStringLiteral("Utilities"), QStringLiteral("SOX"), QString(), &error));
    QCOMPARE(error, QStringLiteral("Unable to write to ") + path +
                        QStringLiteral("\nNo such file or directory"));
}

// A disk that fills up keeps every setting of the old file and says so.
void TestIniFile::fullDiskKeepsTheOldFile()
{
    SmallDisk disk(64 * 1024);
    LEXIVO_REQUIRE_SMALL_DISK(disk);
    const QString path = disk.filePath(QStringLiteral("Lexivo.ini"));
    IniFile ini(path);
    ini.writeString(QStringLiteral("Utilities"), QStringLiteral("SOX"), QStringLiteral("/opt/sox"));
    // Taken before the disk is filled, as the copy to compare with after the failed write.
    const QByteArray old = ReadFile(path);
    QVERIFY(disk.fillLeaving(0));
    QString text;
    // The value of 3000 characters makes the new file larger than the old, so it can't fit into
    // the space already held.
    QVERIFY(!ini.writeString(QStringLiteral("Effects"), QStringLiteral("TempoValue"),
                             QString(3000, QLatin1Char('1')), &text));
    QVERIFY2(text.startsWith(QStringLiteral("Unable to write to ") + path), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("No space left on device")), qPrintable(text));
    QCOMPARE(ReadFile(path), old);
    // No half-written copy may stay behind. Hidden is needed to list names that begin with a dot,
    // the filler's among them and perhaps a leftover's.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{".filler", "Lexivo.ini"}));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
