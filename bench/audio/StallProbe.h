#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <vector>

namespace lexivo
{

// Ticks every IntervalMs on the event loop of the thread it lives in and keeps
// the gaps between the ticks: a gap well over the interval is a stall, which
// a window on that loop shows as a frozen meter or a late key.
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

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    std::vector<double> m_gapsMs;
};

} // namespace lexivo
