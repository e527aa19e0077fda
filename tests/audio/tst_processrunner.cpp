/*
 * Runs SoX through RunAndWait, in a fresh temporary folder for each run, and checks the result
 * object together with the files left behind. Commands are put together from word() for plain
 * pieces and quoted() for file names. Output names are relative, so finding the file in the folder
 * also shows that the working directory was applied.
 */
#include "ProcessRunner.h"
#include "TestSox.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

// RunAndWait against the real SoX program.
class TestProcessRunner : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_sox = TestSox::Path();
        QVERIFY2(!m_sox.isEmpty(), "sox must be installed");
    }

    void runsToTheEndInTheWorkingFolder()
    {
        QTemporaryDir dir;
        ExternalCommand command(m_sox);
        command.word(QStringLiteral("-n"));
        for (const char *piece : {"-r", "44100", "-b", "16", "-c", "1"})
            command.word(QString::fromLatin1(piece));
        command.quoted(QStringLiteral("tone.wav"));
        for (const char *piece : {"synth", "0.2", "sine", "440"})
            command.word(QString::fromLatin1(piece));

        const RunResult result = RunAndWait(command, dir.path());

        QCOMPARE(result.returned(), 1);
        // 0.2 s at 44100 Hz is 8820 frames of 2 bytes, which with the 44 bytes of WAV header makes
        // 17684.
        QVERIFY(result.succeeded());
        // The call blocks until SoX has written the whole file.
        QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("tone.wav"))).size(), 44 + 2 * 8820);
    }

    void missingProgram_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("empty path") << QString();
        QTest::newRow("no such file") << QStringLiteral("/nonexistent/folder/sox");
        // The path exists but cannot be executed, so a mere check for existence would not catch
        // it.
        QTest::newRow("a folder") << QStringLiteral("/tmp");
    }
    void missingProgram()
    {
        QFETCH(QString, program);
        QTemporaryDir dir;
        ExternalCommand command(program);
        command.word(QStringLiteral("-n")).quoted(QStringLiteral("out.wav"));

        const RunResult result = RunAndWait(command, dir.path());

        // 0 stands for a program that never ran. The error text must be filled all the same,
        // although there was no process to write it.
        QCOMPARE(result.returned(), 0);
        QVERIFY(!result.succeeded());
        QVERIFY(!result.errorOutput.isEmpty());
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("out.wav"))));
    }

    void failingRunKeepsExitCodeAndErrorText()
    {
        QTemporaryDir dir;
        ExternalCommand command(m_sox);
        command.quoted(QStringLiteral("missing-input.wav")).quoted(QStringLiteral("out.wav"));

        const RunResult result = RunAndWait(command, dir.path());

        // 1 only says that the program ran and came back. Whether it did its work shows in the
        // exit code, so returned() and succeeded() differ here.
        QCOMPARE(result.returned(), 1);
        QVERIFY(!result.crashed);
        QVERIFY(result.exitCode != 0);
        QVERIFY(!result.succeeded());
        QVERIFY2(result.errorOutput.contains(QStringLiteral("missing-input.wav")),
                 qPrintable(result.errorOutput));
    }

    // Names that a shell would split, expand or execute. They can arrive unchanged only if each
    // one is handed over as a single argument.
    void argumentArrivesIntact_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("quotes") << QStringLiteral("say \"hi\".wav");
        QTest::newRow("blanks") << QStringLiteral("two  words .wav");
        QTest::newRow("semicolon") << QStringLiteral("a;rm -rf x.wav");
        QTest::newRow("dollar") << QStringLiteral("$HOME$(id)`id`.wav");
        QTest::newRow("cyrillic") << QStringLiteral("ПРИВЕТ мир.wav");
        QTest::newRow("single quote") << QStringLiteral("it's.wav");
    }
    void argumentArrivesIntact()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        ExternalCommand command(m_sox);
        command.word(QStringLiteral("-n")).quoted(name);
        for (const char *piece : {"synth", "0.05", "sine", "440"})
            command.word(QString::fromLatin1(piece));

        QVERIFY(RunAndWait(command, dir.path()).succeeded());

        const QStringList made = QDir(dir.path()).entryList(QDir::Files);
        // Comparing the whole listing also catches a name split into several files or altered on
        // the way.
        QCOMPARE(made, QStringList{name});
        // The text shows the name between quotation marks with nothing escaped, even where the
        // name contains such marks itself.
        QVERIFY(command.text().contains(QLatin1Char('"') + name + QLatin1Char('"')));
    }

private:
    QString m_sox;
};

QTEST_GUILESS_MAIN(TestProcessRunner)
#include "tst_processrunner.moc"
