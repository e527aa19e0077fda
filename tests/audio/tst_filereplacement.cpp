/*
 * Checks that ReplaceFile moves a finished file onto its target, whether or not the target exists
 * and also when source and target lie on different file systems. After a success the target holds
 * the new bytes and the source is gone; after a failure the source is unchanged and an error text
 * is set. The tests use real files in temporary folders, which are removed when the test function
 * ends.
 */
#include "FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

namespace
{

// The file is closed on return, so the bytes are on disk for the next step.
void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that can't be opened reads as empty, so the tests compare with non-empty contents.
QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestFileReplacement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replaces_data()
    {
        QTest::addColumn<QString>("sourceFolder");
        QTest::addColumn<bool>("earlier");
        QTest::newRow("same folder, earlier file") << QString() << true;
        QTest::newRow("same folder, no earlier file") << QString() << false;
        // A memory file system: the rename crosses file systems.
        QTest::newRow("other file system") << QStringLiteral("/dev/shm") << true;
    }
    void replaces()
    {
        QFETCH(QString, sourceFolder);
        QFETCH(bool, earlier);
        if (!sourceFolder.isEmpty() && !QFileInfo(sourceFolder).isWritable())
            QSKIP("no second file system to write to");
        QTemporaryDir targetDir;
        QTemporaryDir sourceDir(sourceFolder.isEmpty() ? QDir::tempPath() + "/src-XXXXXX"
                                                       : sourceFolder + "/lexivo-XXXXXX");
        const QString source = sourceDir.filePath(QStringLiteral("temp.wav"));
        const QString target = targetDir.filePath(QStringLiteral("слово.wav"));
        Write(source, "new take");
        if (earlier)
            Write(target, "earlier take");

        QString error;
        QVERIFY2(ReplaceFile(source, target, &error), qPrintable(error));

        QCOMPARE(Read(target), QByteArray("new take"));
        QVERIFY(!QFile::exists(source));
        // Hidden entries count too: a helper file left under a dot name beside the target would
        // fail this check.
        QCOMPARE(QDir(targetDir.path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"слово.wav"});
    }

    void failureLeavesBothFiles()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("temp.wav"));
        Write(source, "new take");
        QString error;
        // The folder "gone" is not created, so the target can't be written.
        QVERIFY(!ReplaceFile(source, dir.filePath(QStringLiteral("gone/слово.wav")), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(Read(source), QByteArray("new take"));
    }
};

QTEST_GUILESS_MAIN(TestFileReplacement)
#include "tst_filereplacement.moc"
