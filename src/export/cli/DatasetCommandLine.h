#pragma once

#include <QIODevice>
#include <QStringList>

namespace lexivo
{

// `lexivo export dataset ...`: `arguments` are the words after "dataset".
// Returns 0 when every take went into the dataset, 1 when some did not or the
// dataset could not be written, 2 for bad arguments or a refused folder.
int RunDatasetCommandLine(const QStringList &arguments, QIODevice &out, QIODevice &err,
                          bool errIsTerminal);

} // namespace lexivo
