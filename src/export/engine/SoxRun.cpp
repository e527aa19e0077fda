/*
 * Turns the result of a process into a verdict by three tests in order: start, exit, then the
 * output file. The first test that fails sets the error text and returns with succeeded still
 * false.
 */
#include "SoxRun.h"

#include "SoxOutputCheck.h"

namespace lexivo
{

SoxRun SoxRun::Judged(const RunResult &result, const QString &program, const QString &outputPath,
                      const QString &shownPath, std::optional<double> expectedSeconds)
{
    SoxRun run;
    run.started = result.started;
    run.output = result.output;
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
        // The program's own words follow the status when there are some: code 2 with "bad header"
        // ends in "2: bad header".
        if (!result.errorOutput.isEmpty())
            run.error += QStringLiteral(": ") + result.errorOutput;
        return run;
    }
    // Comes last because the file is worth checking only after the program ended well.
    const SoxOutputCheck check = SoxOutputCheck::Of(result, outputPath, expectedSeconds);
    if (!check.ok()) {
        // The output was written under a temporary name: the user knows the other.
        run.error = QString(check.reason()).replace(outputPath, shownPath);
        return run;
    }
    run.succeeded = true;
    return run;
}

} // namespace lexivo
