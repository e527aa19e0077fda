#pragma once

#include <QIODevice>

namespace lexivo
{

class BatchEngine;
class CommandLineProgress;

// Runs a prepared engine with up to `jobs` SoX processes (0: one per processor)
// to its end, or until SIGINT or SIGTERM stops it, and prints its final message.
// Returns 0 when all succeeded, 1 when not, 128 + the signal when stopped.
int DriveExport(BatchEngine &engine, int jobs, QIODevice &out, QIODevice &err,
                CommandLineProgress &progress);

} // namespace lexivo
