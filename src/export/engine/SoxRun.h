#pragma once

#include "RunResult.h"

#include <QString>

#include <optional>

namespace lexivo
{

// One finished SoX run judged in one place, for every export: the program
// started and ended with status 0, and its output passes SoxOutputCheck (no
// FAIL line, a readable sound file, of the expected length when one is known).
struct SoxRun {
    bool started = false;
    bool succeeded = false;
    QString error;  // SoX's own error text, or what went wrong; empty on success
    QString output; // a worker's join: the frames of each input, a line each

    // `outputPath` is the absolute path SoX wrote; `shownPath` names the output
    // in the error text; `expectedSeconds` is the length the output must hold
    // (a conversion: the input's; a join: the sum of the inputs').
    static SoxRun Judged(const RunResult &result, const QString &program, const QString &outputPath,
                         const QString &shownPath, std::optional<double> expectedSeconds);
};

} // namespace lexivo
