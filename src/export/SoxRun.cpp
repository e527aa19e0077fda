/*
 * Runs one SoX command to its end and reduces the outcome to success or an error text. The checks
 * go from failed launch to bad exit to the output file, and the first failure decides the message.
 */
#include "SoxRun.h"

#include "ProcessRunner.h"
#include "SoxOutputCheck.h"

#include <QDir>

SoxRun SoxRun::Checked(const SoxCommand &command, const QString &workingFolder,
                       const QString &outputPath)
{
    const RunResult result = RunAndWait(command, workingFolder);
    SoxRun run;
    run.started = result.started;
    if (!result.started) {
        run.error = QStringLiteral("не удалось запустить SoX (\"%1\"): %2. Укажите путь к SoX "
                                   "в меню \"Настройки\" → \"Утилиты\".")
                        .arg(command.program(), result.errorOutput);
        return run;
    }
    if (!result.succeeded()) {
        run.error = result.crashed
                        ? QStringLiteral("SoX завершился аварийно")
                        : QStringLiteral("SoX завершился с кодом %1").arg(result.exitCode);
        if (!result.errorOutput.isEmpty())
            run.error += QStringLiteral(": ") + result.errorOutput;
        return run;
    }
    // A relative output path is resolved against the folder SoX ran in; filePath() returns an
    // absolute one unchanged.
    const SoxOutputCheck check =
        SoxOutputCheck::Of(result, QDir(workingFolder).filePath(outputPath));
    run.succeeded = check.ok();
    run.error = check.reason();
    return run;
}
