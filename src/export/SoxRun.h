#pragma once

#include <QString>

class SoxCommand;

// One SoX run judged by its result: the program started, ended with status 0,
// reported no failure, and left an output file that reads as sound to its end.
struct SoxRun {
    bool started = false;
    bool succeeded = false;
    QString error; // SoX's own error text, or what went wrong; empty on success

    static SoxRun Checked(const SoxCommand &command, const QString &workingFolder,
                          const QString &outputPath);
};
