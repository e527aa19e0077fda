#pragma once

#include "SoxJob.h"

#include <functional>
#include <map>

namespace lexivo
{

class SoxPool;

// A list of SoX units run side by side in a pool and handled in the list's
// order, whatever order they end in: what a unit leaves (a report line, a
// database row, a file moved into place) comes out exactly as if they had run one
// after the other. The building block of the batch exports.
class OrderedSoxRuns
{
public:
    struct Unit {
        SoxJob job; // its `ended` is the list's own
        // Called in list order once the unit's run has ended; false stops the list.
        std::function<bool(const SoxRun &run)> handle;
    };
    // Builds unit number `index` just before it starts, from the settings of the moment.
    using Maker = std::function<Unit(int index)>;

    explicit OrderedSoxRuns(SoxPool &pool) : m_pool(pool) {}
    ~OrderedSoxRuns();
    OrderedSoxRuns(const OrderedSoxRuns &) = delete;
    OrderedSoxRuns &operator=(const OrderedSoxRuns &) = delete;

    void start(int count, Maker make);
    // Stops every run; no handler is called afterwards and no output of an
    // unhandled unit is left.
    void cancel();

    int count() const { return m_count; }
    // Units handled so far, from the first on.
    int handled() const { return m_handled; }
    bool isDone() const { return m_stopped || m_handled == m_count; }

private:
    struct Ended {
        SoxRun run;
        QString outputPath;
        std::function<bool(const SoxRun &run)> handle;
    };
    std::optional<SoxJob> next();
    void handleInOrder();
    void dropEnded();

    SoxPool &m_pool;
    Maker m_make;
    int m_count = 0;
    int m_started = 0;
    int m_handled = 0;
    bool m_stopped = false;
    std::map<int, Ended> m_ended; // ended, waiting for an earlier unit
};

} // namespace lexivo
