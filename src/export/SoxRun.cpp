#include "SoxRun.h"

#include <QFileInfo>

SoxRun SoxRun::Judged(const RunResult &result, const QString &program, const QString &outputPath,
                      const QString &shownPath)
{
    SoxRun run;
    run.started = result.started;
    if (!result.started) {
        run.error = QStringLiteral("не удалось запустить SoX (\"%1\"): %2. Укажите путь к SoX "
                                   "в меню \"Настройки\" → \"Утилиты\".")
                        .arg(program, result.errorOutput);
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
    const QFileInfo output(outputPath);
    if (!output.isFile() || output.size() == 0) {
        run.error = QStringLiteral("SoX не создал файл \"%1\"").arg(shownPath);
        if (!result.errorOutput.isEmpty())
            run.error += QStringLiteral(": ") + result.errorOutput;
        return run;
    }
    run.succeeded = true;
    return run;
}
