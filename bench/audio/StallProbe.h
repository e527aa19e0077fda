#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <vector>

namespace lexivo
{

// Ticks every IntervalMs on the event loop of the thread it lives in and keeps
// the gaps between the ticks: a gap well over the interval is a stall, which
// a window on that loop shows as a frozen meter or a late key. On a thread of
// its own, doing nothing else, it shows what the rest of the machine costs
// any loop at the same time.
class StallProbe : public QObject
{
public:
    static constexpr int IntervalMs = 5;

    explicit StallProbe(QObject *parent = nullptr);

    void start();
    void stop();
    const std::vector<double> &gapsMs() const { return m_gapsMs; }

private:
    void tick();

    QTimer *m_timer; // a child, so that it moves to the probe's thread with it
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    std::vector<double> m_gapsMs;
};

} // namespace lexivo
