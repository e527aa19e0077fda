#pragma once

#include <QString>

namespace lexivo
{

// What became of one external program run.
struct RunResult {
    bool started = false; // false: the program could not be started
    bool crashed = false; // it ended abnormally
    int exitCode = -1;    // valid when started and not crashed
    QString errorOutput;  // its standard error, or why it could not start
    QString output;       // a SoX worker's join: the frames of each input, a line each

    // RunAndWait's own result: 0 when the program could not start, 1 when it ran.
    int returned() const { return started ? 1 : 0; }
    bool succeeded() const { return started && !crashed && exitCode == 0; }
};

} // namespace lexivo
