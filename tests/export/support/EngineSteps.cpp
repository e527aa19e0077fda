#include "EngineSteps.h"

#include "BatchEngine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace lexivo
{

namespace EngineSteps
{

std::optional<QString> Start(BatchEngine &engine)
{
    QString problem;
    if (engine.start(&problem))
        return std::nullopt;
    return problem;
}

void Turn(BatchEngine &engine)
{
    engine.step();
    if (!engine.isFinished() && engine.isWaiting())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    else
        QCoreApplication::processEvents();
}

void AwaitProcesses(BatchEngine &engine, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    // A tick, so that the wait below ends by the deadline even without a process event.
    QTimer tick;
    tick.start(50);
    while (engine.isBusy() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace EngineSteps

} // namespace lexivo
