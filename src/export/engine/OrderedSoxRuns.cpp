#include "OrderedSoxRuns.h"

#include "SoxPool.h"

#include <QFile>

namespace lexivo
{

namespace
{

// Units that may have ended ahead of the first unhandled one, per slot: enough to
// keep every slot busy behind one slow run, few enough to bound the outputs waiting.
const int AheadPerSlot = 4;

} // namespace

OrderedSoxRuns::~OrderedSoxRuns()
{
    dropEnded();
}

void OrderedSoxRuns::start(int count, Maker make)
{
    cancel();
    m_make = std::move(make);
    m_count = count;
    m_started = 0;
    m_handled = 0;
    m_stopped = false;
    m_pool.start([this] { return next(); });
}

std::optional<SoxJob> OrderedSoxRuns::next()
{
    if (m_stopped || m_started >= m_count || m_started - m_handled >= m_pool.jobs() * AheadPerSlot)
        return std::nullopt;
    const int index = m_started++;
    Unit unit = m_make(index);
    const QString output = unit.job.outputPath;
    unit.job.ended = [this, index, output, handle = std::move(unit.handle)](const SoxRun &run) {
        m_ended.emplace(index, Ended{run, output, handle});
        handleInOrder();
    };
    return std::move(unit.job);
}

void OrderedSoxRuns::handleInOrder()
{
    for (auto first = m_ended.find(m_handled); !m_stopped && first != m_ended.end();
         first = m_ended.find(m_handled)) {
        const Ended ended = std::move(first->second);
        m_ended.erase(first);
        ++m_handled;
        if (!ended.handle(ended.run))
            cancel();
    }
}

void OrderedSoxRuns::cancel()
{
    if (!m_make)
        return;
    m_stopped = true;
    m_pool.cancel();
    dropEnded();
}

void OrderedSoxRuns::dropEnded()
{
    for (const auto &[index, ended] : m_ended)
        QFile::remove(ended.outputPath);
    m_ended.clear();
}

} // namespace lexivo
