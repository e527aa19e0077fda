/*
 * Drives an engine from the event loop, one step per turn. After a step the run ends, queues
 * another turn, or, if the engine is waiting, leaves it to the pool's signals to queue one.
 * m_running makes late signals harmless after the end or a cancel, and m_turnDue keeps turns from
 * piling up.
 */
#include "BatchRun.h"

#include "BatchEngine.h"
#include "SoxPool.h"

#include <QTimer>

namespace lexivo
{

BatchRun::BatchRun(QObject *parent) : QObject(parent) {}

bool BatchRun::start(BatchEngine &engine, QString *error)
{
    m_running = false;
    m_engine = &engine;
    // Unique, so that starting again on the same pool does not connect the slot twice.
    connect(&engine.pool(), &SoxPool::runEnded, this, &BatchRun::scheduleTurn,
            Qt::UniqueConnection);
    connect(&engine.pool(), &SoxPool::idle, this, &BatchRun::scheduleTurn, Qt::UniqueConnection);
    if (!engine.start(error))
        return false;
    // Pool signals during engine.start() are ignored, and the turn queued here makes up for them.
    m_running = true;
    scheduleTurn();
    return true;
}

void BatchRun::cancel()
{
    m_running = false;
    if (m_engine)
        m_engine->cancel();
}

void BatchRun::scheduleTurn()
{
    if (!m_running || m_turnDue)
        return;
    m_turnDue = true;
    // Queued, so that the events of the window or the command line go on between steps.
    QTimer::singleShot(0, this, &BatchRun::turn);
}

void BatchRun::turn()
{
    // Cleared before the step, so that a signal sent during it can queue the next turn.
    m_turnDue = false;
    if (!m_running)
        return;
    m_engine->step();
    Q_EMIT progressed(m_engine->caption(), m_engine->position(), m_engine->maximum());
    Q_EMIT statusChanged(m_engine->statusText());
    if (m_engine->isFinished()) {
        m_running = false;
        Q_EMIT finished(m_engine->finalMessage());
    } else if (!m_engine->isWaiting()) {
        scheduleTurn();
    }
}

} // namespace lexivo
