#pragma once

#include "RunResult.h"

#include <QString>

// One finished SoX run judged in one place: the program started, ended with
// status 0 and left a non-empty output file. Every export judges its runs here.
struct SoxRun {
    bool started = false;
    bool succeeded = false;
    QString error; // SoX's own error text, or what went wrong; empty on success

    // `outputPath` is the absolute path SoX wrote; `shownPath` names the output
    // in the error text.
    static SoxRun Judged(const RunResult &result, const QString &program, const QString &outputPath,
                         const QString &shownPath);
};
