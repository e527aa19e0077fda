/*
 * Runs one external command to its end and gathers how it went into a RunResult. An empty program
 * path is refused, a command for the library goes to a worker, and anything else becomes a child
 * process that blocks the calling thread without a time limit.
 */
#include "ProcessRunner.h"

#include "LogCategories.h"
#include "SoxEngine.h"
#include "SoxWorkers.h"

#include <QProcess>

namespace lexivo
{

RunResult RunAndWait(const ExternalCommand &command, const QString &workingFolder)
{
    RunResult result;
    if (command.program().isEmpty()) {
        result.errorOutput = QStringLiteral("Не указан путь к программе SoX");
        return result;
    }
    if (SoxEngine::UsesLibrary(command.program()))
        return SoxWorkers::RunAndWait(workingFolder, command.arguments());
    QProcess process;
    process.setProgram(command.program());
    process.setArguments(command.arguments());
    process.setWorkingDirectory(workingFolder);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Input and output go to the null device, so the child cannot wait for typed input and only
    // its error output is collected.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1)) {
        result.errorOutput = process.errorString();
        LogInfo(LogAudio(),
                QStringLiteral("not started: %1: %2").arg(command.text(), result.errorOutput));
        return result;
    }
    result.started = true;
    process.waitForFinished(-1);
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    // The exit code of a crashed process means nothing, so -1 replaces it.
    result.exitCode = result.crashed ? -1 : process.exitCode();
    result.errorOutput = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    LogInfo(LogAudio(), QStringLiteral("ran in %1: %2: status %3 %4")
                            .arg(workingFolder, command.text())
                            .arg(result.exitCode)
                            .arg(result.errorOutput));
    return result;
}

} // namespace lexivo
