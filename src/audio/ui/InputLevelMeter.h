#pragma once

#include "LevelMeter.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace lexivo
{

// The input level as a bar on a dBFS scale: RMS bright, the peak above it
// paler, the held peak a line; green up to YellowDb, yellow up to RedDb, red
// above. At the right the clip light, which a click puts out. The meter is
// read on a timer, never on every block, so drawing costs the input nothing.
class InputLevelMeter : public QWidget
{
    Q_OBJECT
public:
    static constexpr double LowestDb = -60;
    static constexpr double YellowDb = -18;
    static constexpr double RedDb = -6;
    static constexpr int UpdateMs = 33;

    explicit InputLevelMeter(LevelMeter &meter, QWidget *parent = nullptr);

    // What the bar shows now.
    LevelReading shown() const { return m_shown; }
    QSize sizeHint() const override { return {260, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void refresh();
    QRect barRect() const;
    QRect clipRect() const;
    int xOf(double db) const;

    LevelMeter &m_meter;
    QTimer m_timer;
    QElapsedTimer m_clock;
    LevelReading m_shown;
};

} // namespace lexivo
