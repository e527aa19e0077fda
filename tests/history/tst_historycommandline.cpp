/*
 * Runs the built `lexivo` program as a child process and checks the exit status, the output and
 * the effect on disk of its history, restore and check commands. Before each test, and each data
 * row, init() builds a fresh takes folder in which one word was taken twice, so the take holds
 * "second" and its one version holds "first". The tests start the program through Lexivo() and
 * read the folder back with ReadAll() and TakeHistory. An "@" in a data row stands for that
 * folder, whose path is known only when the row runs.
 */
#include "TakeHistory.h"
#include "TakeUndoStack.h"
#include "TakesFolderClaim.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

namespace
{

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // write() may only fill the buffer; the bytes reach the disk when `file` is destroyed on
    // return.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // A missing file reads as empty, so comparing with non-empty bytes also proves that the file
    // is there.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Run {
    // -1 marks a run that crashed, and no row expects it.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Run Lexivo(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without a display: the commands must never need one.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(LEXIVO_EXECUTABLE), arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace

// `lexivo history` and `lexivo restore` as a shell runs them.
class TestHistoryCommandLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_take = m_dir->filePath(QStringLiteral("дом.wav"));
        QVERIFY(Write(m_take, "first"));
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("c"))));
        QVERIFY(Write(m_dir->filePath(QStringLiteral("c/new.wav")), "second"));
        QString error;
        // Storing makes "second" the take and turns "first" into the version whose id is read
        // below.
        QVERIFY(TakeUndoStack().store(m_take, m_dir->filePath(QStringLiteral("c/new.wav")),
                                      m_dir->filePath(QStringLiteral("c")), &error));
        m_version = TakeHistory(m_dir->path()).versions(QStringLiteral("дом")).at(0).id;
    }

    void historyPrintsOneLinePerVersion()
    {
        // With one word in the folder, asking for the folder and asking for the word must print
        // the same line.
        for (const QStringList &arguments :
             {QStringList{m_dir->path()}, QStringList{m_dir->path(), QStringLiteral("дом")}}) {
            const Run run = Lexivo(QStringList{QStringLiteral("history")} + arguments);
            QCOMPARE(run.status, 0);
            const QStringList fields = QString::fromUtf8(run.out).trimmed().split(u'\t');
            // This also proves that only one line came out: the split is at tabs alone, so two
            // lines of six fields would give 11 parts.
            QCOMPARE(fields.size(), 6);
            QCOMPARE(fields[0], QStringLiteral("дом"));
            QCOMPARE(fields[1], m_version);
            QVERIFY(QDateTime::fromString(fields[2], Qt::ISODate).isValid());
            QCOMPARE(fields[3], QStringLiteral("0.000")); // not a sound file
            QCOMPARE(fields[4], QStringLiteral("-"));
            QCOMPARE(fields[5], QStringLiteral("no"));
        }
    }

    void restoreBringsBackNewestOrNamed()
    {
        // Without an id the newest version is restored, here the only one.
        Run run = Lexivo({QStringLiteral("restore"), m_dir->path(), QStringLiteral("дом")});
        QCOMPARE(run.status, 0);
        QCOMPARE(ReadAll(m_take), QByteArray("first"));
        const QList<TakeVersion> versions =
            TakeHistory(m_dir->path()).versions(QStringLiteral("дом"));
        // The restored version is used up and the take it replaced becomes a version, so there is
        // still one, now holding "second". Its id is read afresh, since m_version named the
        // version that is gone.
        QCOMPARE(versions.size(), 1);
        run = Lexivo(
            {QStringLiteral("restore"), m_dir->path(), QStringLiteral("дом"), versions[0].id});
        QCOMPARE(run.status, 0);
        QCOMPARE(ReadAll(m_take), QByteArray("second"));
    }

    // `lexivo check` lists the take, and nothing of the history beside it.
    void checkSeesNoHistory()
    {
        const Run run = Lexivo({QStringLiteral("check"), m_dir->path()});
        const QString out = QString::fromUtf8(run.out);
        QCOMPARE(out.count(u'\n'), 1);
        QVERIFY(out.contains(QStringLiteral("дом.wav")));
        QVERIFY(!out.contains(QStringLiteral("take.wav")));
    }

    void claimedFolderIsLeftAlone_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::newRow("restore") << QStringList{"restore", "@", "дом"} << 1;
        QTest::newRow("reprocess") << QStringList{"reprocess", "@"} << 1;
        QTest::newRow("history only reads") << QStringList{"history", "@", "дом"} << 0;
    }

    // While another copy holds the takes folder, the commands that change
    // takes say so and touch nothing; reading the history goes on.
    void claimedFolderIsLeftAlone()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        TakesFolderClaim claim;
        // This process holds the claim until the test returns, so the program started below is the
        // second copy.
        QVERIFY(claim.claim(m_dir->path()));
        arguments.replaceInStrings(QStringLiteral("@"), m_dir->path());
        const Run run = Lexivo(arguments);
        QCOMPARE(run.status, status);
        if (status != 0)
            QVERIFY2(QString::fromUtf8(run.err).contains(QStringLiteral("уже использует")),
                     run.err.constData());
        // Checked for the refused commands and for the reading one: neither the take nor the
        // number of versions may change.
        QCOMPARE(ReadAll(m_take), QByteArray("second"));
        QCOMPARE(TakeHistory(m_dir->path()).versions(QStringLiteral("дом")).size(), 1);
    }

    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        // Status 1 is for a well-formed request that cannot be met, 2 for wrong arguments or a
        // takes folder that does not exist.
        QTest::newRow("history, word without versions") << QStringList{"history", "@", "кот"} << 1;
        QTest::newRow("restore, word without versions") << QStringList{"restore", "@", "кот"} << 1;
        QTest::newRow("restore, no such version")
            << QStringList{"restore", "@", "дом", "19990101T000000000"} << 1;
        QTest::newRow("restore, word leaving the folder") << QStringList{"restore", "@", ".."} << 1;
        QTest::newRow("history, nothing") << QStringList{"history"} << 2;
        QTest::newRow("restore, no word") << QStringList{"restore", "@"} << 2;
        QTest::newRow("history, too many") << QStringList{"history", "@", "a", "b"} << 2;
        QTest::newRow("history, no folder") << QStringList{"history", "/nonexistent/x"} << 2;
        QTest::newRow("restore, unknown option") << QStringList{"restore", "--x", "@", "дом"} << 2;
    }

    void exitCodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        arguments.replaceInStrings(QStringLiteral("@"), m_dir->path());
        const Run run = Lexivo(arguments);
        QCOMPARE(run.status, status);
        // Each of these failures must say something on the error stream, whatever its status.
        QVERIFY(!run.err.isEmpty());
        QCOMPARE(ReadAll(m_take), QByteArray("second"));
    }

private:
    // Replaced in init(), which deletes the folder of the test before.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_take;
    QString m_version;
};

QTEST_GUILESS_MAIN(TestHistoryCommandLine)
#include "tst_historycommandline.moc"
