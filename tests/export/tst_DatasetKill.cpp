#include "support/SoxWrapper.h"
#include "support/TestTakes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace lexivo;

namespace
{

const int TakeCount = 12;

// Every file under `folder`, hidden ones too, by its relative path.
QMap<QString, QByteArray> Tree(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        files.insert(QDir(folder).relativeFilePath(file.fileName()),
                     file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable"));
    }
    return files;
}

struct Finished {
    int status = -1;
    QString err;
};

Finished Export(const QStringList &arguments)
{
    QProcess lexivo;
    lexivo.start(LEXIVO_EXECUTABLE, QStringList{"export", "dataset"} + arguments);
    Finished finished;
    if (lexivo.waitForFinished(60000) && lexivo.exitStatus() == QProcess::NormalExit)
        finished.status = lexivo.exitCode();
    finished.err = QString::fromUtf8(lexivo.readAllStandardError());
    return finished;
}

} // namespace

// `lexivo export dataset` killed at a marked moment, then run again: the second
// run gives, byte for byte, what a clean run gives, and nothing else stays
// beside the dataset, whether an older dataset was in place or none.
class TestDatasetKill : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void rerunGivesTheCleanDataset_data();
    void rerunGivesTheCleanDataset();

private:
    QTemporaryDir m_takes;
    QTemporaryDir m_fewTakes;
};

void TestDatasetKill::initTestCase()
{
    for (int i = 0; i < TakeCount; ++i)
        TestTakes::WriteWav(m_takes.filePath(QStringLiteral("t%1.wav").arg(i, 2, 10, QChar('0'))),
                            2205 + 441 * i, 22050, 1, 300 + 40 * i);
    for (int i = 0; i < 3; ++i)
        TestTakes::WriteWav(m_fewTakes.filePath(QStringLiteral("old%1.wav").arg(i)), 4410);
}

void TestDatasetKill::rerunGivesTheCleanDataset_data()
{
    QTest::addColumn<QString>("manifest");
    // The conversion at which the killed run is stopped: the SoX wrapper marks it
    // and then hangs, unless `hangs` is false: the run then goes on to its end,
    // and the kill lands wherever it is when the mark is seen.
    QTest::addColumn<QString>("markedOutput");
    QTest::addColumn<bool>("hangs");
    QTest::addColumn<bool>("older");
    for (const char *manifest : {"ljspeech", "csv", "piper"})
        for (const bool older : {true, false}) {
            const QString state =
                older ? QStringLiteral(", over an older dataset") : QStringLiteral(", none before");
            QTest::addRow("%s, at the first conversion%s", manifest, qPrintable(state))
                << manifest << "t00" << true << older;
            QTest::addRow("%s, at the last conversion%s", manifest, qPrintable(state))
                << manifest << "t11" << true << older;
            QTest::addRow("%s, after the last conversion%s", manifest, qPrintable(state))
                << manifest << "t11" << false << older;
        }
}

void TestDatasetKill::rerunGivesTheCleanDataset()
{
    QFETCH(QString, manifest);
    QFETCH(QString, markedOutput);
    QFETCH(bool, hangs);
    QFETCH(bool, older);
    QTemporaryDir parent;
    QTemporaryDir scripts;
    const QString clean = parent.filePath("clean");
    const QString out = parent.filePath("out");
    const QStringList options{"--manifest", manifest, "--jobs", "2", "--force", "--sox"};
    Finished finished = Export(options + QStringList{TestTakes::SoxPath(), m_takes.path(), clean});
    QCOMPARE(finished.status, 0);
    if (older) {
        finished = Export(options + QStringList{TestTakes::SoxPath(), m_fewTakes.path(), out});
        QCOMPARE(finished.status, 0);
    }

    // The marked run writes its process id into the mark: that SoX outlives the
    // kill (it runs in a process group of its own) and is stopped at the end.
    const QString mark = scripts.filePath("mark");
    const QString sox = SoxWrapper::Write(
        scripts.path(),
        QStringLiteral("\"$SOX\" \"$@\" || exit\n"
                       "if [ \"${OUTPUT%.*}\" = %1 ]; then echo $$ > '%2.new'; mv '%2.new' '%2';"
                       " %3 fi")
            .arg(markedOutput, mark, hangs ? QStringLiteral("exec sleep 60;") : QString()));
    QProcess killed;
    killed.start(LEXIVO_EXECUTABLE, QStringList{"export", "dataset"} + options +
                                        QStringList{sox, m_takes.path(), out});
    QVERIFY(killed.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 60000);
    // After the last conversion the run may have ended by itself already.
    if (killed.state() != QProcess::NotRunning) {
        ::kill(pid_t(killed.processId()), SIGKILL);
        QVERIFY(killed.waitForFinished(30000));
    }
    QFile markFile(mark);
    QVERIFY(markFile.open(QIODevice::ReadOnly));
    const pid_t hung = pid_t(markFile.readAll().trimmed().toInt());

    finished = Export(options + QStringList{TestTakes::SoxPath(), m_takes.path(), out});
    if (hangs)
        ::kill(hung, SIGKILL);
    QCOMPARE(finished.status, 0);
    QCOMPARE(Tree(out).keys(), Tree(clean).keys());
    QVERIFY(Tree(out) == Tree(clean));
    QCOMPARE(QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"clean", "out"}));
}

QTEST_GUILESS_MAIN(TestDatasetKill)
#include "tst_DatasetKill.moc"
