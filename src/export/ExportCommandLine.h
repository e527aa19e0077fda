#pragma once

#include <QIODevice>
#include <QStringList>

// `lexivo export convert|merge|db|dataset ...`: the batch exports without windows.
// `arguments` are the words after "lexivo export". Returns the exit status:
// 0 when every take succeeded, 1 when some failed (with a summary on `err`),
// 2 for bad arguments (with the usage on `err`), 130 or 143 when SIGINT or
// SIGTERM stopped it (its SoX processes and work folder gone, no partial output
// left). Progress goes to `err`, as a bar redrawn in place when `errIsTerminal`.
// Needs a QCoreApplication.
int RunExportCommandLine(const QStringList &arguments, QIODevice &out, QIODevice &err,
                         bool errIsTerminal);

class BatchEngine;
class CommandLineProgress;

// Runs a prepared engine with up to `jobs` SoX processes (0: one per processor)
// to its end, or until SIGINT or SIGTERM stops it, and prints its final message.
// Returns 0 when all succeeded, 1 when not, 128 + the signal when stopped.
int DriveExport(BatchEngine &engine, int jobs, QIODevice &out, QIODevice &err,
                CommandLineProgress &progress);
