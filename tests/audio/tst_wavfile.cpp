/*
 * Checks CreateWavFile, which writes a short silent WAV file and returns 0, or -1 on failure. The
 * tests read the file back as raw bytes and compare the header fields at their fixed offsets, so
 * an error in the writer can't be hidden by a reader that shares it. The failure tests also look
 * at what is left at the path afterwards: a missing file stays missing, a folder stays a folder
 * and a read-only file keeps its content.
 */
#include "WavFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <unistd.h>

using namespace lexivo;

namespace
{

// The caller must know that offset + 4 bytes are there, as nothing is checked here; the header
// test compares the file's length before it reads any field.
quint32 Le32(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

quint16 Le16(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

// A file that can't be opened reads as empty, so callers compare size or content to tell the two
// apart.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestWavFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesHeaderAndSilence_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("byteRate");
        QTest::addColumn<int>("blockAlign");
        QTest::addColumn<char>("silence");
        // Each length is the 44-byte header plus two frames of silence: here 44 + 2 * 2 = 48, and
        // for 32-bit stereo 44 + 2 * 8 = 60. blockAlign is channels * bits / 8, and byteRate is
        // rate * blockAlign.
        QTest::newRow("16 mono 44100") << 16 << 1 << 44100 << 48 << 88200 << 2 << char(0);
        QTest::newRow("16 stereo 48000") << 16 << 2 << 48000 << 52 << 192000 << 4 << char(0);
        QTest::newRow("24 mono 96000") << 24 << 1 << 96000 << 50 << 288000 << 3 << char(0);
        QTest::newRow("32 stereo 96000") << 32 << 2 << 96000 << 60 << 768000 << 8 << char(0);
        // 8-bit WAV samples are unsigned with their middle at 0x80, so zero bytes would be full
        // negative swing, not silence.
        QTest::newRow("8 mono 44100") << 8 << 1 << 44100 << 46 << 44100 << 1 << char(0x80);
        QTest::newRow("8 stereo 32000") << 8 << 2 << 32000 << 48 << 64000 << 2 << char(0x80);
        QTest::newRow("24 stereo 32000") << 24 << 2 << 32000 << 56 << 192000 << 6 << char(0);
    }
    void writesHeaderAndSilence()
    {
        QFETCH(int, bits);
        QFETCH(int, channels);
        QFETCH(int, rate);
        QFETCH(int, length);
        QFETCH(int, byteRate);
        QFETCH(int, blockAlign);
        QFETCH(char, silence);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("temp.wav"));

        QCOMPARE(CreateWavFile(path, bits, channels, rate), 0);

        const QByteArray bytes = ReadAll(path);
        QCOMPARE(bytes.size(), length);
        const int dataSize = length - 44;
        QCOMPARE(bytes.left(4), QByteArray("RIFF"));
        // The RIFF size leaves out its own eight leading bytes: a 48-byte file says 40.
        QCOMPARE(Le32(bytes, 4), quint32(36 + dataSize));
        QCOMPARE(bytes.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(Le32(bytes, 16), 16u);
        QCOMPARE(Le16(bytes, 20), quint16(1));
        QCOMPARE(Le16(bytes, 22), quint16(channels));
        QCOMPARE(Le32(bytes, 24), quint32(rate));
        QCOMPARE(Le32(bytes, 28), quint32(byteRate));
        QCOMPARE(Le16(bytes, 32), quint16(blockAlign));
        QCOMPARE(Le16(bytes, 34), quint16(bits));
        QCOMPARE(bytes.mid(36, 4), QByteArray("data"));
        QCOMPARE(Le32(bytes, 40), quint32(dataSize));
        QCOMPARE(bytes.mid(44), QByteArray(dataSize, silence));
    }

    void replacesAnEarlierFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("temp.wav"));
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        // Far longer than the new file, so old bytes left behind would show in the size.
        earlier.write(QByteArray(5000, 'x'));
        earlier.close();

        QCOMPARE(CreateWavFile(path, 16, 1, 44100), 0);

        const QByteArray bytes = ReadAll(path);
        QCOMPARE(bytes.size(), 48);
        QCOMPARE(bytes.left(4), QByteArray("RIFF"));
    }

    void missingFolderFails()
    {
        QTemporaryDir dir;
        // CreateWavFile is not to make the folders on the way.
        const QString path = dir.filePath(QStringLiteral("no/such/folder/temp.wav"));
        QCOMPARE(CreateWavFile(path, 16, 1, 44100), -1);
        QVERIFY(!QFile::exists(path));
    }

    void folderInTheWayFails()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("temp.wav"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("temp.wav")));
        QCOMPARE(CreateWavFile(path, 16, 1, 44100), -1);
        QVERIFY(QFileInfo(path).isDir());
    }

    void readOnlyFileFails()
    {
        // Permission bits don't stop root, so the write would succeed and the test would fail for
        // no fault of the code.
        if (geteuid() == 0)
            QSKIP("root writes read-only files");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("temp.wav"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
        file.close();
        // The folder stays writable, so putting a new file in place by a rename would get round
        // the permission. The old bytes must also survive, so the file can't be emptied before the
        // failure is noticed.
        QVERIFY(file.setPermissions(QFile::ReadOwner));

        QCOMPARE(CreateWavFile(path, 16, 1, 44100), -1);
        QCOMPARE(ReadAll(path), QByteArray("keep"));
    }
};

QTEST_GUILESS_MAIN(TestWavFile)
#include "tst_wavfile.moc"
