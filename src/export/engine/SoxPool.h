#pragma once

#include "SoxJob.h"

#include <QObject>
#include <QProcess>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace lexivo
{

// Runs up to jobs() SoX runs at once without ever blocking the thread: a run is
// started as soon as a slot is free and judged (SoxRun, on a worker thread)
// when Qt reports its end, so the event loop (a window's, or the command
// line's) must run. A job naming the system's own SoX is sent to one of the
// pool's long-lived libsox workers (SoxEngine); any other starts its program. Jobs end, and their
// `ended` is called, on the pool's thread. Jobs are pulled from a source, which lets each job read
// the settings of the moment.
class SoxPool : public QObject
{
    Q_OBJECT
public:
    // Hands out the next job, or nothing while none is due yet.
    using Source = std::function<std::optional<SoxJob>()>;

    explicit SoxPool(QObject *parent = nullptr);
    // Stops whatever still runs and removes its output.
    ~SoxPool() override;
    SoxPool(const SoxPool &) = delete;
    SoxPool &operator=(const SoxPool &) = delete;

    // The machine's processor count.
    static int DefaultJobs();
    void setJobs(int jobs);
    int jobs() const { return m_jobs; }

    // Starts jobs from `source` while slots are free, and again whenever a run ends.
    void start(Source source);
    // Asks the source again, for when it has work that it had not before.
    void fill();
    // Runs one job besides the source's, as soon as a slot is free.
    void add(SoxJob job);
    // Stops every run (SIGKILL) and removes their outputs; no job's `ended` is
    // called afterwards, and the source and the added jobs are dropped.
    void cancel();

    int running() const { return int(m_running.size()); }
    // True while a process of this pool, running or being stopped, is alive, or
    // the check of an output it wrote still runs.
    bool isBusy() const
    {
        return !m_running.empty() || !m_stopping.empty() || !m_judging.empty() ||
               !m_abandoned.empty();
    }

Q_SIGNALS:
    // A job's run has ended and its `ended` has been called.
    void runEnded();
    // The pool's last process has ended and its last check is done.
    void idle();

private:
    void launch(SoxJob job);
    void launchInWorker(SoxJob job);
    QProcess *freeWorker();
    void workerReplied(QProcess *worker);
    void workerEnded(QProcess *worker, bool startFailed);
    void conclude(QProcess *process, bool startFailed);
    void judge(QProcess *process, const RunResult &result);
    void judged(int ticket, const SoxRun &run);
    void bury(QProcess *process);

    int m_jobs;
    QProcessEnvironment m_environment;
    Source m_source;
    std::deque<SoxJob> m_added;
    bool m_filling = false;
    std::map<QProcess *, SoxJob> m_running; // a program's process, or a worker
    std::vector<QProcess *> m_idleWorkers;
    std::map<QProcess *, QByteArray> m_replies; // what a worker has said so far
    std::map<QProcess *, QString> m_stopping;   // process → output to remove once it is gone
    QThreadPool m_judges;
    int m_nextTicket = 0;
    std::map<int, SoxJob> m_judging; // ended, their outputs being checked
    std::set<int> m_abandoned;       // checks still running for a stopped run
};

} // namespace lexivo
