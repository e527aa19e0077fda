#include "SoxPool.h"

#include "LogCategories.h"
#include "SoxEngine.h"

#include <QFile>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace lexivo
{

namespace
{

RunResult ResultOf(QProcess &process, bool startFailed)
{
    RunResult result;
    if (startFailed) {
        result.errorOutput = process.program().isEmpty()
                                 ? QStringLiteral("Не указан путь к программе SoX")
                                 : process.errorString();
        return result;
    }
    result.started = true;
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = result.crashed ? -1 : process.exitCode();
    result.errorOutput = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return result;
}

// SoX moves sound in blocks of 8 KB by default; a larger block saves most of
// the system calls of a long join. The block size also decides how an OGG file
// is paged, so a worker is given the same one as the program.
const char BlockBytes[] = "131072";

// How long an idle worker may take to go once its input has ended.
const int WorkerEndMs = 5000;

// The environment of every program run. Options the user set in SOX_OPTS come
// after, so theirs win.
QProcessEnvironment SoxEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString options = QStringLiteral("SOX_OPTS");
    environment.insert(options, QStringLiteral("--buffer ") + QLatin1String(BlockBytes) +
                                    QLatin1Char(' ') + environment.value(options));
    return environment;
}

} // namespace

SoxPool::SoxPool(QObject *parent)
    : QObject(parent), m_jobs(DefaultJobs()), m_environment(SoxEnvironment())
{
}

SoxPool::~SoxPool()
{
    cancel();
    m_judges.waitForDone();
    for (auto &[process, output] : m_stopping) {
        process->disconnect(this);
        process->waitForFinished(-1); // after SIGKILL: the kernel's work only
        QFile::remove(output);
        delete process;
    }
    // An idle worker holds nothing: the end of its input is its signal to go.
    for (QProcess *worker : m_idleWorkers) {
        worker->disconnect(this);
        worker->closeWriteChannel();
        if (!worker->waitForFinished(WorkerEndMs))
            worker->kill();
        worker->waitForFinished(-1);
        delete worker;
    }
}

int SoxPool::DefaultJobs()
{
    return qMax(1, QThread::idealThreadCount());
}

void SoxPool::setJobs(int jobs)
{
    m_jobs = qMax(1, jobs);
    fill();
}

void SoxPool::start(Source source)
{
    m_source = std::move(source);
    fill();
}

void SoxPool::add(SoxJob job)
{
    m_added.push_back(std::move(job));
    fill();
}

void SoxPool::fill()
{
    // A job's `ended` may ask for more work; the loop below already does.
    if (m_filling)
        return;
    m_filling = true;
    while (!m_added.empty() && running() < m_jobs) {
        launch(std::move(m_added.front()));
        m_added.pop_front();
    }
    while (m_source && running() < m_jobs) {
        std::optional<SoxJob> job = m_source();
        if (!job)
            break;
        launch(std::move(*job));
    }
    m_filling = false;
}

void SoxPool::launch(SoxJob job)
{
    if (SoxEngine::UsesLibrary(job.command.program()))
        return launchInWorker(std::move(job));
    auto *process = new QProcess(this);
    process->setProgram(job.command.program());
    process->setArguments(job.command.arguments());
    process->setWorkingDirectory(job.workingFolder);
    process->setProcessEnvironment(m_environment);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    // A group of its own, so that a stop reaches whatever the program started
    // (a wrapper script's SoX) and a terminal's Ctrl+C reaches only this program.
    process->setChildProcessModifier([] { ::setpgid(0, 0); });
    // Queued, so that a start that fails at once is judged after start() returns.
    connect(
        process, &QProcess::finished, this, [this, process] { conclude(process, false); },
        Qt::QueuedConnection);
    connect(
        process, &QProcess::errorOccurred, this,
        [this, process](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                conclude(process, true);
        },
        Qt::QueuedConnection);
    m_running.emplace(process, std::move(job));
    process->start();
}

void SoxPool::launchInWorker(SoxJob job)
{
    QProcess *worker = freeWorker();
    const QByteArray request = SoxEngine::Request(
        job.workingFolder, QStringList{QStringLiteral("--buffer"), QLatin1String(BlockBytes)} +
                               job.command.arguments());
    m_running.emplace(worker, std::move(job));
    worker->write(request);
}

QProcess *SoxPool::freeWorker()
{
    if (!m_idleWorkers.empty()) {
        QProcess *worker = m_idleWorkers.back();
        m_idleWorkers.pop_back();
        return worker;
    }
    auto *worker = new QProcess(this);
    worker->setProgram(SoxEngine::WorkerPath());
    worker->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A group of its own, as a program's run: a stop kills it, Ctrl+C does not.
    worker->setChildProcessModifier([] { ::setpgid(0, 0); });
    connect(worker, &QProcess::readyReadStandardOutput, this,
            [this, worker] { workerReplied(worker); });
    connect(
        worker, &QProcess::finished, this, [this, worker] { workerEnded(worker, false); },
        Qt::QueuedConnection);
    connect(
        worker, &QProcess::errorOccurred, this,
        [this, worker](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                workerEnded(worker, true);
        },
        Qt::QueuedConnection);
    worker->start();
    return worker;
}

void SoxPool::workerReplied(QProcess *worker)
{
    QByteArray &said = m_replies[worker];
    said += worker->readAllStandardOutput();
    const std::optional<RunResult> result = SoxEngine::TakeReply(said);
    if (!result || !m_running.count(worker))
        return;
    if (int(m_idleWorkers.size()) < m_jobs)
        m_idleWorkers.push_back(worker);
    else
        worker->closeWriteChannel(); // its signal to end
    judge(worker, *result);
}

void SoxPool::workerEnded(QProcess *worker, bool startFailed)
{
    m_replies.erase(worker);
    const auto idle = std::find(m_idleWorkers.begin(), m_idleWorkers.end(), worker);
    if (idle != m_idleWorkers.end())
        m_idleWorkers.erase(idle);
    if (m_stopping.count(worker) || m_running.count(worker))
        return conclude(worker, startFailed);
    worker->deleteLater();
}

void SoxPool::conclude(QProcess *process, bool startFailed)
{
    if (m_stopping.count(process))
        return bury(process);
    if (!m_running.count(process))
        return;
    const RunResult result = ResultOf(*process, startFailed);
    process->deleteLater();
    judge(process, result);
}

void SoxPool::judge(QProcess *process, const RunResult &result)
{
    const auto found = m_running.find(process);
    const int ticket = m_nextTicket++;
    const SoxJob &job = m_judging.emplace(ticket, std::move(found->second)).first->second;
    m_running.erase(found);
    // The check decodes the whole output, seconds for a long merged MP3: it runs
    // on a worker thread while the next SoX process already runs.
    m_judges.start([pool = QPointer<SoxPool>(this), ticket, result, program = job.command.program(),
                    output = job.outputPath,
                    shown = job.shownPath.isEmpty() ? job.outputPath : job.shownPath,
                    expected = job.expectedSeconds] {
        const SoxRun run = SoxRun::Judged(result, program, output, shown, expected);
        // The pool waits for its checks before it goes, so `pool` is alive here.
        QMetaObject::invokeMethod(
            pool, [pool, ticket, run] { pool->judged(ticket, run); }, Qt::QueuedConnection);
    });
    fill();
}

void SoxPool::judged(int ticket, const SoxRun &run)
{
    const auto found = m_judging.find(ticket);
    if (found != m_judging.end()) {
        SoxJob job = std::move(found->second);
        m_judging.erase(found);
        LogInfo(LogExport(),
                QStringLiteral("ran in %1: %2: %3 %4")
                    .arg(job.workingFolder, job.command.text(),
                         run.succeeded ? QStringLiteral("ok") : QStringLiteral("failed"),
                         run.error));
        if (!run.succeeded)
            QFile::remove(job.outputPath);
        if (job.ended)
            job.ended(run);
        fill();
        Q_EMIT runEnded();
    } else if (m_abandoned.erase(ticket) == 0) {
        return;
    }
    if (!isBusy())
        Q_EMIT idle();
}

void SoxPool::cancel()
{
    m_source = nullptr;
    m_added.clear();
    auto running = std::move(m_running);
    m_running.clear();
    for (auto &[process, job] : running) {
        m_stopping.emplace(process, job.outputPath);
        // Until Qt has seen the end of the process its group cannot be reused; a
        // child that has not yet made its group is stopped by its own id.
        if (process->state() != QProcess::NotRunning &&
            ::kill(-pid_t(process->processId()), SIGKILL) != 0)
            process->kill();
        // Removed now for whoever looks at once, and again once the process is gone.
        QFile::remove(job.outputPath);
    }
    for (const auto &[ticket, job] : m_judging) {
        m_abandoned.insert(ticket);
        QFile::remove(job.outputPath);
    }
    m_judging.clear();
}

void SoxPool::bury(QProcess *process)
{
    QFile::remove(m_stopping.at(process));
    m_stopping.erase(process);
    process->deleteLater();
    if (!isBusy())
        Q_EMIT idle();
}

} // namespace lexivo
