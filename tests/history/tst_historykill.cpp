#include "TakeHistory.h"

#include <QDir>

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

using namespace lexivo;

// A re-take killed at any moment leaves the word with its earlier take or
// with the new one, never with none; the next writer finishes or puts back
// what the killed move had begun.
class TestHistoryKill : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killedRetakeNeverLosesTheTake()
    {
        QTemporaryDir dir;
        const QString take = dir.filePath(QStringLiteral("слово.wav"));
        QFile first(take);
        QVERIFY(first.open(QIODevice::WriteOnly) && first.write("first") == 5);
        first.close();
        for (int run = 0; run < 60; ++run) {
            QProcess helper;
            helper.start(QStringLiteral(RETAKE_HELPER), {dir.path(), QStringLiteral("слово")});
            QVERIFY(helper.waitForStarted());
            // Killed after a random number of takes, wherever the next one is.
            const int takes = QRandomGenerator::global()->bounded(1, 4);
            int seen = 0;
            while (seen < takes) {
                QVERIFY2(helper.waitForReadyRead(10000), helper.readAllStandardError().constData());
                seen += helper.readAllStandardOutput().count('\n');
            }
            ::kill(pid_t(helper.processId()), SIGKILL);
            QVERIFY(helper.waitForFinished());
            QVERIFY2(QFileInfo(take).isFile(), qPrintable(QStringLiteral("run %1").arg(run)));
            checkHistory(dir.path());
        }
    }

private:
    static void checkHistory(const QString &takes)
    {
        TakeHistory history(takes);
        QString error;
        QVERIFY2(history.recoverAll(&error), qPrintable(error));
        const QList<TakeVersion> versions = history.versions(QStringLiteral("слово"));
        QVERIFY(!versions.isEmpty());
        for (const TakeVersion &version : versions)
            QVERIFY(QFileInfo(version.takePath()).isFile());
        const QDir word(history.folder() + QStringLiteral("/слово"));
        QVERIFY(
            word.entryList({QStringLiteral(".*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
                .isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHistoryKill)
#include "tst_historykill.moc"
