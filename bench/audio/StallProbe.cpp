/*
 * Records the time between timer ticks on its thread's event loop; start() discards the gaps of
 * the previous run.
 */
#include "StallProbe.h"

namespace lexivo
{

StallProbe::StallProbe(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(IntervalMs);
    connect(m_timer, &QTimer::timeout, this, &StallProbe::tick);
}

void StallProbe::start()
{
    m_gapsMs.clear();
    m_clock.start();
    m_lastNs = 0;
    m_timer->start();
}

void StallProbe::stop()
{
    m_timer->stop();
}

void StallProbe::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    // Missed ticks are not made up, so a loop blocked for 40 ms leaves one gap of at least 40 ms.
    m_gapsMs.push_back(double(now - m_lastNs) / 1e6);
    m_lastNs = now;
}

} // namespace lexivo
