#pragma once

#include <QIODevice>
#include <QStringList>

namespace lexivo
{

// `lexivo reprocess [--settings INI] [--jobs N] TAKES [WORD...]`: cleans the
// takes again from their raw captures with the settings of INI (the
// program's own settings file without it). Returns 0 when every take was
// cleaned again, 1 when some could not be (no raw capture, a failed run),
// 2 for bad arguments, 128 + the signal's number when SIGINT or SIGTERM
// stopped the run (the takes replaced by then stay replaced).
int RunReprocessCommandLine(const QStringList &arguments, QIODevice &out, QIODevice &err);

} // namespace lexivo
