#pragma once

#include <QString>

namespace lexivo
{

// Gives the source file the target's name in one step, so that the target is
// never missing in between: an earlier file of that name stays until the new
// one is complete in its place. Works across file systems by copying first.
// On failure both files are as they were and error says why.
bool ReplaceFile(const QString &source, const QString &target, QString *error);

} // namespace lexivo
