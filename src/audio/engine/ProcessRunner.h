#pragma once

#include "ExternalCommand.h"
#include "RunResult.h"

namespace lexivo
{

// Runs a program with no window and waits for it to end. Blocking by design:
// the caller's command is not finished until SoX has written its output.
RunResult RunAndWait(const ExternalCommand &command, const QString &workingFolder);

} // namespace lexivo
