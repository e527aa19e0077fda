#pragma once

#include "RunResult.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <sys/types.h>

namespace lexivo
{

// One SoX worker spoken to from whichever thread holds it, blocking: for the
// runs that wait for their SoX (the steps after a take, the noise profile).
// Its socket never raises SIGPIPE, and it runs in a process group of its own,
// so that a terminal's Ctrl+C reaches only Lexivo.
class SoxWorkerProcess
{
public:
    // Starts the worker at `path`; nothing when it cannot start, and `error` says why.
    static std::unique_ptr<SoxWorkerProcess> Start(const QString &path, QString *error);
    // Ends the worker: closing its input is its signal to go.
    ~SoxWorkerProcess();
    SoxWorkerProcess(const SoxWorkerProcess &) = delete;
    SoxWorkerProcess &operator=(const SoxWorkerProcess &) = delete;

    // Runs one command; a worker that dies on the way gives a crashed result
    // and is of no further use (alive() is then false).
    RunResult run(const QString &workingFolder, const QStringList &arguments);
    bool alive() const { return m_socket >= 0; }
    pid_t pid() const { return m_pid; }

private:
    SoxWorkerProcess(pid_t pid, int socket) : m_pid(pid), m_socket(socket) {}
    // Appends `size` bytes of the reply; a length and the string behind it.
    bool receive(QByteArray &reply, qsizetype size);
    bool receiveString(QByteArray &reply);
    void bury();

    pid_t m_pid;
    int m_socket;
};

// Workers kept between blocking runs, so that a run costs no process start.
namespace SoxWorkers
{

// Runs the command in a kept worker, or in a new one when none is free.
RunResult RunAndWait(const QString &workingFolder, const QStringList &arguments);

} // namespace SoxWorkers

} // namespace lexivo
