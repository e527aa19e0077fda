#pragma once

#include "TakeFigures.h"

#include <QIODevice>
#include <QStringList>

namespace lexivo
{

// `lexivo check TAKES...`: checks every take of a folder (or the files named)
// and prints one tab-separated line per take: file, duration s, peak dBFS, RMS
// dBFS, clipped samples, leading silence s, trailing silence s, verdict; with
// --loudness also integrated loudness LUFS and true peak dBTP.
// `arguments` are the words after "lexivo check". Returns 0 when every take is
// ok, 1 when some take is not, 2 for bad arguments (with the usage on `err`).
int RunTakeCheckCommandLine(const QStringList &arguments, QIODevice &out, QIODevice &err);

// The tab-separated line of one take, without its line break; the loudness
// fields only when asked for.
QString TakeCheckLine(const TakeFigures &figures, bool withLoudness);

} // namespace lexivo
