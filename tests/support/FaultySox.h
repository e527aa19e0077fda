#pragma once

#include <QString>

namespace lexivo
{

// A stand-in for the SoX program: a script that runs the real SoX, except at
// one numbered call, where it misbehaves as asked. Calls are counted across
// processes in a file beside the script.
class FaultySox
{
public:
    enum class Fault {
        ExitStatus, // ends with status 2 without running SoX
        FailLine,   // runs SoX, then prints a FAIL line and ends with status 0
        Kill,       // kills itself with SIGKILL before running SoX
    };

    // Writes the script into `folder`; call number `failingCall` (from 1) misbehaves.
    FaultySox(const QString &folder, const QString &realSox, int failingCall, Fault fault);

    const QString &path() const { return m_path; }
    // How many times the script has been started so far.
    int calls() const;

private:
    QString m_path;
    QString m_counter;
};

} // namespace lexivo
