#pragma once

#include <QThread>

#include <vector>

namespace lexivo
{

class StallProbe;

// A StallProbe on a thread of its own that does nothing else: its stalls are
// what the rest of the machine costs any event loop at that time, the
// reference for a window's.
class ThreadStallProbe
{
public:
    ThreadStallProbe();
    ~ThreadStallProbe();
    ThreadStallProbe(const ThreadStallProbe &) = delete;
    ThreadStallProbe &operator=(const ThreadStallProbe &) = delete;

    void start();
    // Stops it and returns the gaps between its ticks, in milliseconds.
    std::vector<double> stop();

private:
    QThread m_thread;
    StallProbe *m_probe; // lives in m_thread, deleted when it finishes
};

} // namespace lexivo
