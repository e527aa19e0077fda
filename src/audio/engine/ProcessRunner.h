#pragma once

#include "ExternalCommand.h"
#include "RunResult.h"

namespace lexivo
{

// Runs a program with no window and waits for it to end. Blocking by design:
// the caller's command is not finished until SoX has written its output. A
// command naming the system's own SoX runs in a kept libsox worker instead.
RunResult RunAndWait(const ExternalCommand &command, const QString &workingFolder);

} // namespace lexivo
