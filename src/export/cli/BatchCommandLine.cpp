/*
 * Runs a prepared engine under a local event loop and turns the way it ends into a message and an
 * exit status. The loop quits on the run's finished() or on a caught signal, whichever comes
 * first. After a signal the run is cancelled and the pool gets a limited time to go idle. In both
 * cases the progress line is closed before the function returns.
 */
#include "BatchCommandLine.h"

#include "BatchEngine.h"
#include "BatchRun.h"
#include "CommandLineDriver.h"
#include "CommandLineProgress.h"
#include "InterruptSignals.h"
#include "SoxPool.h"

#include <QEventLoop>
#include <QTimer>

namespace lexivo
{

namespace
{

// How long a stopped run may take to see its SoX processes gone.
const int StopWaitMs = 5000;

void AwaitStop(BatchEngine &engine)
{
    // An engine that is not busy has nothing to wait for, and entering the loop could then last
    // until the timer fires.
    if (!engine.isBusy())
        return;
    QEventLoop wait;
    QObject::connect(&engine.pool(), &SoxPool::idle, &wait, &QEventLoop::quit);
    QTimer::singleShot(StopWaitMs, &wait, &QEventLoop::quit);
    wait.exec();
}

} // namespace

int DriveExport(BatchEngine &engine, int jobs, QIODevice &out, QIODevice &err,
                CommandLineProgress &progress)
{
    // The handlers go in before the run starts, so a signal that comes during start() is recorded
    // instead of ending the process at once.
    InterruptSignals interrupts;
    if (jobs > 0)
        engine.setJobs(jobs);
    BatchRun run;
    QString problem;
    if (!run.start(engine, &problem)) {
        CommandLineDriver::WriteLine(err, problem);
        return CommandLineDriver::ExitFailures;
    }
    QEventLoop loop;
    QObject::connect(&run, &BatchRun::progressed, &loop,
                     [&progress](const QString &caption, int position, int maximum) {
                         // Position 0 draws nothing, so no bar is opened before a first unit has
                         // ended.
                         if (position > 0)
                             progress.show(caption, position, maximum);
                     });
    QObject::connect(&run, &BatchRun::finished, &loop, &QEventLoop::quit);
    QObject::connect(&interrupts, &InterruptSignals::interrupted, &loop, &QEventLoop::quit);
    loop.exec();
    // Tested before the report, so a signal that arrives just as the run finishes still decides
    // the status.
    if (const int signal = interrupts.caught()) {
        run.cancel();
        AwaitStop(engine);
        progress.done();
        return InterruptSignals::ExitStatus(signal);
    }
    progress.done();
    const BatchReport &report = engine.report();
    const bool allTakesDone = report.failureCount() == 0 && !report.isFatal();
    CommandLineDriver::WriteLine(allTakesDone ? out : err, engine.finalMessage());
    return allTakesDone ? CommandLineDriver::ExitSuccess : CommandLineDriver::ExitFailures;
}

} // namespace lexivo
