/*
 * Builds a small folder of takes with links leading into it, then aims exports at those takes from
 * the command line, from the two export windows and by calling the path checks directly. A refusal
 * has to name the take, and an empty string from a check means that the path may be used. The
 * takes are hashed during setup and hashed again after a refusal, so a message that comes too
 * late, once the take is overwritten, still fails the test.
 */
#include "DatabaseWindow.h"
#include "ExportCommandLine.h"
#include "FakeUserDialogs.h"
#include "MergeWindow.h"
#include "OutputPathCheck.h"
#include "ProgramSettings.h"
#include "support/FakeTakesFolder.h"
#include "support/TestTakes.h"
#include "support/WindowDriving.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

namespace
{

// A take that has gone missing gives an empty digest, which differs from the one stored in init.
QByteArray Digest(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1)
               : QByteArray();
}

} // namespace

// An export never writes over a take it reads: not by the take's own path, nor
// through a link to it, nor through a link to the takes folder.
class TestOutputPathCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function and every data row. Replacing the folder object deletes the
    // old folder, so links and files made by one row do not reach the next.
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QDir root(m_root->path());
        root.mkpath(QStringLiteral("takes"));
        root.mkpath(QStringLiteral("out"));
        TestTakes::WriteWav(Path(QStringLiteral("takes/один.wav")), 4410);
        TestTakes::WriteWav(Path(QStringLiteral("takes/два.wav")), 8820);
        QFile::link(Path(QStringLiteral("takes")), Path(QStringLiteral("takes-link")));
        // The links in out lead to different takes, so the name in the message shows which link
        // was followed.
        QFile::link(Path(QStringLiteral("takes/два.wav")), Path(QStringLiteral("out/link.wav")));
        QFile::link(Path(QStringLiteral("takes/один.wav")), Path(QStringLiteral("out/link.db")));
        QFile::link(Path(QStringLiteral("takes/два.wav")), Path(QStringLiteral("out/link.dat")));
        m_digests = {Digest(Path(QStringLiteral("takes/один.wav"))),
                     Digest(Path(QStringLiteral("takes/два.wav")))};
    }

    void commandLineRefuses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("take");
        QTest::newRow("merge onto a take")
            << QStringList{"merge", "takes", "takes/один.wav"} << "один.wav";
        QTest::newRow("db onto a take") << QStringList{"db", "takes", "takes/два.wav"} << "два.wav";
        QTest::newRow("merge through a folder link")
            << QStringList{"merge", "takes", "takes-link/два.wav"} << "два.wav";
        QTest::newRow("takes through a folder link, output direct")
            << QStringList{"merge", "takes-link", "takes/один.wav"} << "один.wav";
        QTest::newRow("merge onto a link to a take")
            << QStringList{"merge", "takes", "out/link.wav"} << "два.wav";
        // No out/link.mp3 exists; the clash is with the index written beside it, out/link.dat,
        // which links to the second take.
        QTest::newRow("index onto a link to a take")
            << QStringList{"merge", "takes", "out/link.mp3"} << "два.wav";
        QTest::newRow("db onto a link to a take")
            << QStringList{"db", "takes", "out/link.db"} << "один.wav";
        // The output here is a folder, and the clash is with the link that the test body puts in
        // it.
        QTest::newRow("conversion onto a link to a take")
            << QStringList{"convert", "takes", "out"} << "один.wav";
    }
    void commandLineRefuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, take);
        // Stands where the conversion of the first take would be written. The other rows do not
        // name it.
        QFile::link(Path(QStringLiteral("takes/один.wav")), Path(QStringLiteral("out/один.ogg")));
        // The first argument is the command's name; the others are paths under the temporary
        // folder.
        for (int i = 1; i < arguments.size(); ++i)
            arguments[i] = Path(arguments[i]);
        QBuffer out, err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);

        QCOMPARE(RunExportCommandLine(arguments, out, err, false), 2);

        const QString message = QString::fromUtf8(err.data());
        // The match ends after the take's name without a closing quote.
        QVERIFY2(message.contains(QStringLiteral("— это запись \"") + take), qPrintable(message));
        QVERIFY(out.data().isEmpty());
        QCOMPARE((QList<QByteArray>{Digest(Path(QStringLiteral("takes/один.wav"))),
                                    Digest(Path(QStringLiteral("takes/два.wav")))}),
                 m_digests);
        // Also shows that no index or temporary file was left among the takes.
        QCOMPARE(QDir(Path(QStringLiteral("takes"))).entryList(QDir::Files, QDir::Name),
                 (QStringList{"два.wav", "один.wav"}));
    }

    // Paths beside the takes that are not takes themselves are fine.
    void otherPathsPass_data()
    {
        QTest::addColumn<QString>("output");
        QTest::newRow("new file in the takes folder") << QStringLiteral("takes/все.mp3");
        QTest::newRow("missing folder") << QStringLiteral("nowhere/x.wav");
        // The folder counts, not the name alone.
        QTest::newRow("a take's name in another folder") << QStringLiteral("out/один.wav");
        // Where the file system tells case apart, this is a different file from the take.
        QTest::newRow("case differs") << QStringLiteral("takes/ОДИН.wav");
    }
    void otherPathsPass()
    {
        QFETCH(QString, output);
        const QString folder = Path(QStringLiteral("takes"));
        QCOMPARE(OutputPathCheck::ForMerge(folder, ListTakes(folder), Path(output)), QString());
        QCOMPARE(OutputPathCheck::ForDatabase(folder, ListTakes(folder), Path(output)), QString());
    }

    // The windows ask the same question after the save dialog and start nothing;
    // the database window adds ".db", so only a link can lead it onto a take.
    void windowsRefuse()
    {
        FakeUserDialogs dialogs;
        ProgramSettings settings;
        settings.set(settings.soxPath, TestTakes::SoxPath());
        FakeTakesFolder takes(Path(QStringLiteral("takes")));
        MergeWindow merge(dialogs, settings, takes);
        DatabaseWindow database(dialogs, settings, takes);
        // The answers are used in order, so the merge window has to be clicked first: it gets the
        // take's own path, and the database window gets the link.
        dialogs.saveAnswers = {FileChoice{Path(QStringLiteral("takes/один.wav")), {}},
                               FileChoice{Path(QStringLiteral("out/link.db")), {}}};

        merge.onStartClicked();
        database.onStartClicked();

        QCOMPARE(dialogs.messages.size(), 2);
        QVERIFY2(dialogs.messages[0].contains(QStringLiteral("— это запись \"один.wav\"")),
                 qPrintable(dialogs.messages[0]));
        QVERIFY2(dialogs.messages[1].contains(QStringLiteral("— это запись \"один.wav\"")),
                 qPrintable(dialogs.messages[1]));
        // The refusal must come before the export starts, not stop one that is running.
        QVERIFY(!WindowDriving::IsExporting(merge));
        QVERIFY(!WindowDriving::IsExporting(database));
        QCOMPARE((QList<QByteArray>{Digest(Path(QStringLiteral("takes/один.wav"))),
                                    Digest(Path(QStringLiteral("takes/два.wav")))}),
                 m_digests);
    }

private:
    // Valid only once init has run. QtTest calls the data functions before init, so their rows
    // hold relative paths that the tests resolve here.
    QString Path(const QString &relative) const { return m_root->filePath(relative); }

    std::unique_ptr<QTemporaryDir> m_root;
    // Kept in the order first take, second take; the comparisons list them the same way.
    QList<QByteArray> m_digests;
};

// The windows are widgets and need a full application, not the guiless main.
QTEST_MAIN(TestOutputPathCheck)
#include "tst_OutputPathCheck.moc"
