#pragma once

#include <QIODevice>
#include <QStringList>

namespace lexivo
{

// `lexivo export convert|merge|db|dataset ...`: the batch exports without windows.
// `arguments` are the words after "lexivo export". Returns the exit status:
// 0 when every take succeeded, 1 when some failed (with a summary on `err`),
// 2 for bad arguments (with the usage on `err`), 130 or 143 when SIGINT or
// SIGTERM stopped it (its SoX processes and work folder gone, no partial output
// left). Progress goes to `err`, as a bar redrawn in place when `errIsTerminal`.
// Needs a QCoreApplication.
int RunExportCommandLine(const QStringList &arguments, QIODevice &out, QIODevice &err,
                         bool errIsTerminal);

} // namespace lexivo
