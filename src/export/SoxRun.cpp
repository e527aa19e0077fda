#include "SoxRun.h"

#include "ProcessRunner.h"

#include <QDir>
#include <QFileInfo>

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
    const QFileInfo resolved(QDir(workingFolder).filePath(outputPath));
    if (!resolved.isFile() || resolved.size() == 0) {
        run.error = QStringLiteral("SoX не создал файл \"%1\"").arg(outputPath);
        if (!result.errorOutput.isEmpty())
            run.error += QStringLiteral(": ") + result.errorOutput;
        return run;
    }
    run.succeeded = true;
    return run;
}
