#include "TakeListing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestTakeListing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listsWavFilesSortedWithoutCase();
    void missingFolderListsNothing();
};

void TestTakeListing::listsWavFilesSortedWithoutCase()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList files = {"б.wav",     "B.WAV", "a.wav",       "c.Wav",
                               "notes.txt", "wav",   ".hidden.wav", "a.wav.bak"};
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.wav")));
    QCOMPARE(ListTakes(dir.path()), (QStringList{"a.wav", "B.WAV", "c.Wav", "б.wav"}));
}

void TestTakeListing::missingFolderListsNothing()
{
    QVERIFY(ListTakes(QStringLiteral("/nonexistent/folder")).isEmpty());
}

QTEST_GUILESS_MAIN(TestTakeListing)
#include "tst_takelisting.moc"
