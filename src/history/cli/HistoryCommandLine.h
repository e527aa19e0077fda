#pragma once

#include <QIODevice>
#include <QStringList>

namespace lexivo
{

// `lexivo history TAKES [WORD]` and `lexivo restore TAKES WORD [VERSION]`;
// `command` is "history" or "restore", `arguments` the words after it.
// Returns 0 on success, 1 when the word or version is not there or a move
// fails, 2 for bad arguments.
int RunHistoryCommandLine(const QString &command, const QStringList &arguments, QIODevice &out,
                          QIODevice &err);

} // namespace lexivo
