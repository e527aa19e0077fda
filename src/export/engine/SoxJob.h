#pragma once

#include "ExternalCommand.h"
#include "SoxRun.h"

#include <QString>

#include <functional>
#include <optional>

namespace lexivo
{

// One SoX run for the pool: what to start, where, the file it writes, and what
// to do once it has ended.
struct SoxJob {
    ExternalCommand command{QString()};
    QString workingFolder;
    // The absolute path SoX writes. The pool removes it when the run fails or is
    // stopped, so that a failed run leaves nothing behind.
    QString outputPath;
    // The output as the user knows it, for messages; outputPath when empty.
    QString shownPath;
    // The length the output must hold, when it is known.
    std::optional<double> expectedSeconds;
    // Called once the run has ended and been judged; never after a cancel.
    std::function<void(const SoxRun &run)> ended;
};

} // namespace lexivo
