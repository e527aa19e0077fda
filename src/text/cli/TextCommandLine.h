#pragma once

#include <QIODevice>
#include <QStringList>

namespace lexivo
{

// "lexivo text COMMAND [OPTIONS] [FILE]": `arguments` are the words after "text".
// Reads FILE (or `in`) as UTF-8, applies one editor command and writes the result
// to `out` as UTF-8 with LF line ends. Returns the exit status: 0 done, 1 the input
// could not be read, 2 bad command or options (usage on `err`). The three devices
// must be open.
int RunTextCommandLine(const QStringList &arguments, QIODevice &in, QIODevice &out, QIODevice &err);

} // namespace lexivo
