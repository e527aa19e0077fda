#pragma once

#include <optional>

class QFile;

namespace lexivo
{

// Help, version and arguments that are not understood are answered before any
// window exists, so that they work without a display: the status to end with,
// or nothing when the window program is to start.
std::optional<int> AnswerWithoutWindows(int argc, char **argv);

// A full disk or a closed pipe behind the standard output is a failure: output
// cut short must not end with status 0. Says why on the standard error.
bool OutputWritten(QFile &out);

} // namespace lexivo
