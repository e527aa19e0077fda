/*
 * Runs a StallProbe on a private thread; start and stop block until the probe's thread has done
 * the call, so they must come from another thread.
 */
#include "ThreadStallProbe.h"

#include "StallProbe.h"

namespace lexivo
{

ThreadStallProbe::ThreadStallProbe() : m_probe(new StallProbe)
{
    m_probe->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_probe, &QObject::deleteLater);
    m_thread.start();
}

ThreadStallProbe::~ThreadStallProbe()
{
    m_thread.quit();
    m_thread.wait();
}

void ThreadStallProbe::start()
{
    QMetaObject::invokeMethod(m_probe, &StallProbe::start, Qt::BlockingQueuedConnection);
}

std::vector<double> ThreadStallProbe::stop()
{
    std::vector<double> gaps;
    // The lambda may fill the local gaps because this call returns only after it has run.
    QMetaObject::invokeMethod(
        m_probe,
        [this, &gaps] {
            m_probe->stop();
            gaps = m_probe->gapsMs();
        },
        Qt::BlockingQueuedConnection);
    return gaps;
}

} // namespace lexivo
