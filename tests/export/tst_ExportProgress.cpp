#include "support/TestTakes.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <pty.h>
#include <unistd.h>

using namespace lexivo;

namespace
{

const int Takes = 4;

// What a run of the program wrote to its standard error, and its status.
struct Ended {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

QStringList DatasetArguments(const QString &takes, const QString &output)
{
    return {"export", "dataset", "--manifest", "csv", "--jobs", "1", takes, output};
}

// Standard error is a pipe, as under a script or a log.
Ended RunIntoPipe(const QStringList &arguments)
{
    QProcess lexivo;
    lexivo.start(LEXIVO_EXECUTABLE, arguments);
    Ended ended;
    if (!lexivo.waitForFinished(60000))
        return ended;
    ended.status = lexivo.exitCode();
    ended.out = lexivo.readAllStandardOutput();
    ended.err = lexivo.readAllStandardError();
    return ended;
}

// Standard error is a terminal: the far end of a pseudo-terminal. The few lines
// of a small run fit in the terminal's buffer, which is read once it has ended.
Ended RunOnTerminal(const QStringList &arguments)
{
    Ended ended;
    int terminal = -1;
    int program = -1;
    if (::openpty(&terminal, &program, nullptr, nullptr, nullptr) != 0)
        return ended;
    QProcess lexivo;
    lexivo.setChildProcessModifier([program] { ::dup2(program, STDERR_FILENO); });
    lexivo.start(LEXIVO_EXECUTABLE, arguments);
    const bool finished = lexivo.waitForFinished(60000);
    ::close(program);
    char buffer[4096];
    ssize_t got = 0;
    // Once the program has ended and its side is closed, read() fails with EIO.
    while ((got = ::read(terminal, buffer, sizeof buffer)) > 0)
        ended.err.append(buffer, got);
    ::close(terminal);
    if (finished) {
        ended.status = lexivo.exitCode();
        ended.out = lexivo.readAllStandardOutput();
    }
    return ended;
}

} // namespace

// `lexivo export dataset` on a long list: a terminal sees one line redrawn
// take by take; a pipe or a log gets only the summary.
class TestExportProgress : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_takes = std::make_unique<QTemporaryDir>();
        m_out = std::make_unique<QTemporaryDir>();
        for (int i = 0; i < Takes; ++i)
            TestTakes::WriteWav(m_takes->filePath(QStringLiteral("слово%1.wav").arg(i)), 441);
    }

    void pipeGetsOnlyTheSummary()
    {
        const Ended ended = RunIntoPipe(DatasetArguments(m_takes->path(), m_out->filePath("set")));
        QCOMPARE(ended.status, 0);
        QCOMPARE(ended.err, QByteArray());
        QCOMPARE(ended.out, QByteArray("Задание выполнено\n"));
    }

    void terminalSeesOneLineRedrawn()
    {
        const Ended ended =
            RunOnTerminal(DatasetArguments(m_takes->path(), m_out->filePath("set")));
        QCOMPARE(ended.status, 0);
        QCOMPARE(ended.out, QByteArray("Задание выполнено\n"));
        const QString shown = QString::fromUtf8(ended.err);
        // The terminal turns the one newline at the end into "\r\n".
        QVERIFY2(shown.endsWith(QStringLiteral("%1 из %1\x1b[K\r\n").arg(Takes)),
                 qPrintable(shown));
        QCOMPARE(shown.count(QLatin1Char('\n')), 1);
        for (int take = 1; take <= Takes; ++take)
            QVERIFY2(shown.contains(QStringLiteral("] %1 из %2\x1b[K").arg(take).arg(Takes)),
                     qPrintable(shown));
    }

private:
    std::unique_ptr<QTemporaryDir> m_takes;
    std::unique_ptr<QTemporaryDir> m_out;
};

QTEST_GUILESS_MAIN(TestExportProgress)
#include "tst_ExportProgress.moc"
