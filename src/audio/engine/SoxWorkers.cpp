/*
 * Runs SoX commands in long-lived worker processes, each reached over a socket pair that serves as
 * its standard input and output. RunAndWait borrows a kept worker or starts one, sends the
 * request, blocks for the reply and hands the worker back. The mutex guards the list of kept
 * workers but is not held during a run, so callers on several threads can run side by side. A
 * worker that does not answer in full is killed and reaped, and a socket of -1 then marks it as
 * dead.
 */
#include "SoxWorkers.h"

#include "SoxEngine.h"

#include <QFile>
#include <QThread>
#include <QtEndian>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace lexivo
{

namespace
{

// send() may take only part of the data, so the rest is offered again from where it stopped.
// MSG_NOSIGNAL makes a dead worker a plain false instead of a SIGPIPE.
bool SendAll(int socket, const QByteArray &data)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t done =
            ::send(socket, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        sent += done;
    }
    return true;
}

// A recv() of 0 means the worker closed its end, so it counts as failure. A size of 0 succeeds
// without touching the socket, as an empty string in the reply needs.
bool ReceiveAll(int socket, char *into, size_t size)
{
    while (size > 0) {
        const ssize_t done = ::recv(socket, into, size, 0);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        into += done;
        size -= size_t(done);
    }
    return true;
}

// Settings for the worker's start: a group of its own, the usual signals.
class SpawnAttributes
{
public:
    SpawnAttributes()
    {
        posix_spawnattr_init(&m_attributes);
        sigset_t none, usual;
        sigemptyset(&none);
        sigemptyset(&usual);
        for (int signal : {SIGINT, SIGTERM, SIGPIPE})
            sigaddset(&usual, signal);
        posix_spawnattr_setsigmask(&m_attributes, &none);
        posix_spawnattr_setsigdefault(&m_attributes, &usual);
        posix_spawnattr_setpgroup(&m_attributes, 0);
        // Without these flags posix_spawn ignores the group, mask and default signals set above.
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                    POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
    SpawnAttributes(const SpawnAttributes &) = delete;
    SpawnAttributes &operator=(const SpawnAttributes &) = delete;
    const posix_spawnattr_t *get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

} // namespace

std::unique_ptr<SoxWorkerProcess> SoxWorkerProcess::Start(const QString &path, QString *error)
{
    int ends[2];
    // Close-on-exec keeps these ends out of other workers: a stray copy of ours would hold this
    // worker's input open after the destructor closes it, and waitpid would hang. The dup2 copies
    // below do not carry the flag.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        *error = QString::fromLocal8Bit(strerror(errno));
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    const SpawnAttributes attributes;
    const QByteArray program = QFile::encodeName(path);
    char *argv[] = {const_cast<char *>(program.constData()), nullptr};
    pid_t pid = 0;
    // posix_spawn returns its error number, hence strerror(failed) below and not errno.
    const int failed =
        posix_spawn(&pid, program.constData(), &actions, attributes.get(), argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (failed != 0) {
        ::close(ends[0]);
        *error = QString::fromLocal8Bit(strerror(failed));
        return nullptr;
    }
    return std::unique_ptr<SoxWorkerProcess>(new SoxWorkerProcess(pid, ends[0]));
}

SoxWorkerProcess::~SoxWorkerProcess()
{
    if (!alive())
        return;
    ::close(m_socket);
    ::waitpid(m_pid, nullptr, 0);
}

RunResult SoxWorkerProcess::run(const QString &workingFolder, const QStringList &arguments)
{
    QByteArray reply;
    // The reply is gathered raw, four bytes and then two strings with their lengths, for TakeReply
    // to parse whole. Any failure leads to bury(), since the stream may be left in the middle of a
    // message.
    if (alive() && SendAll(m_socket, SoxEngine::Request(workingFolder, arguments)) &&
        receive(reply, 4) && receiveString(reply) && receiveString(reply))
        if (const auto result = SoxEngine::TakeReply(reply))
            return *result;
    bury();
    RunResult result;
    result.started = true;
    result.crashed = true;
    return result;
}

bool SoxWorkerProcess::receive(QByteArray &reply, qsizetype size)
{
    const qsizetype at = reply.size();
    reply.resize(at + size);
    return ReceiveAll(m_socket, reply.data() + at, size_t(size));
}

bool SoxWorkerProcess::receiveString(QByteArray &reply)
{
    if (!receive(reply, 4))
        return false;
    // The length stays in the reply, as TakeReply gets the bytes as they came: 05 00 00 00 asks
    // for five more.
    const qsizetype at = reply.size() - 4;
    const qsizetype length = qFromLittleEndian<quint32>(reply.constData() + at);
    return receive(reply, length);
}

// SIGKILL comes first so that waitpid does not wait on a stuck worker; the socket of -1 keeps the
// destructor from closing and reaping again.
void SoxWorkerProcess::bury()
{
    if (!alive())
        return;
    ::kill(m_pid, SIGKILL);
    ::close(m_socket);
    m_socket = -1;
    ::waitpid(m_pid, nullptr, 0);
}

namespace SoxWorkers
{

namespace
{

std::mutex KeptLock;
std::vector<std::unique_ptr<SoxWorkerProcess>> &Kept()
{
    static std::vector<std::unique_ptr<SoxWorkerProcess>> kept;
    return kept;
}

std::unique_ptr<SoxWorkerProcess> Borrow(QString *error)
{
    {
        // The lock ends with this block, so starting a process does not hold up other threads.
        const std::lock_guard<std::mutex> lock(KeptLock);
        if (!Kept().empty()) {
            auto worker = std::move(Kept().back());
            Kept().pop_back();
            return worker;
        }
    }
    return SoxWorkerProcess::Start(SoxEngine::WorkerPath(), error);
}

void GiveBack(std::unique_ptr<SoxWorkerProcess> worker)
{
    const std::lock_guard<std::mutex> lock(KeptLock);
    // A dead or surplus worker stays in the parameter and is destroyed after the lock is released,
    // so waiting for its exit blocks no other thread.
    if (worker->alive() && int(Kept().size()) < QThread::idealThreadCount())
        Kept().push_back(std::move(worker));
}

} // namespace

RunResult RunAndWait(const QString &workingFolder, const QStringList &arguments)
{
    QString error;
    std::unique_ptr<SoxWorkerProcess> worker = Borrow(&error);
    if (!worker) {
        RunResult result;
        result.errorOutput = error;
        return result;
    }
    const RunResult result = worker->run(workingFolder, arguments);
    GiveBack(std::move(worker));
    return result;
}

} // namespace SoxWorkers

} // namespace lexivo
