#pragma once

#include <QString>

namespace lexivo
{

// A stand-in for the SoX program: an executable bash script whose `body` runs
// with the real SoX in $SOX, the call's arguments in "$@", and in $INPUT and
// $OUTPUT the first and the last file name of the call (without folder).
namespace SoxWrapper
{

// Writes the script into `folder` and returns its path.
QString Write(const QString &folder, const QString &body);
// Makes a named pipe at `path`: a script that reads it waits until another
// writes to it, so that scripts order their runs without guessing at times.
void MakeGate(const QString &path);
// The processes alive whose command line holds `text` (a script's path).
int ProcessesRunning(const QString &text);

} // namespace SoxWrapper

} // namespace lexivo
