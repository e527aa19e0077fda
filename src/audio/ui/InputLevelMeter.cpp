/*
 * Draws an input level bar with a decibel scale and a clip lamp. A timer has refresh() copy the
 * meter's current reading into m_shown and ask for a repaint; painting uses only that copy, so a
 * repaint between ticks shows the same levels. Positions on the bar all come from xOf(), which
 * keeps the zones, the hold mark and the labels aligned.
 */
#include "InputLevelMeter.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace lexivo
{

namespace
{

const QColor Green(60, 200, 80);
const QColor Yellow(230, 210, 60);
const QColor Red(230, 60, 50);
const QColor Unlit(50, 50, 50);
const QColor ClipOff(80, 30, 30);
constexpr int ClipWidth = 18;
constexpr int Gap = 4;

QColor ZoneColour(double db)
{
    // The bounds are inclusive: a level of exactly RedDb is already red.
    if (db >= InputLevelMeter::RedDb)
        return Red;
    return db >= InputLevelMeter::YellowDb ? Yellow : Green;
}

} // namespace

InputLevelMeter::InputLevelMeter(LevelMeter &meter, QWidget *parent)
    : QWidget(parent), m_meter(meter)
{
    setObjectName(QStringLiteral("LevelMeter"));
    setMinimumWidth(160);
    setToolTip(QStringLiteral("Уровень входного сигнала, дБ. Справа индикатор перегрузки: "
                              "горит, пока его не погасит щелчок или новая запись."));
    m_clock.start();
    m_timer.setInterval(UpdateMs);
    connect(&m_timer, &QTimer::timeout, this, &InputLevelMeter::refresh);
    m_timer.start();
}

void InputLevelMeter::refresh()
{
    m_shown = m_meter.read(m_clock.elapsed());
    update();
}

QRect InputLevelMeter::clipRect() const
{
    return QRect(width() - ClipWidth, 2, ClipWidth, height() - 4);
}

QRect InputLevelMeter::barRect() const
{
    const int labels = fontMetrics().height();
    // Leaves a line of text below the bar for the labels; a very low widget still gets a bar 6
    // pixels high. At a width of 160 the bar takes 138 pixels and the lamp starts at 142.
    return QRect(0, 2, width() - ClipWidth - Gap, std::max(6, height() - labels - 4));
}

int InputLevelMeter::xOf(double db) const
{
    const QRect bar = barRect();
    // Linear in decibels: LowestDb gives 0, half of it 0.5, and 0 dB gives 1. Levels outside stop
    // at the ends.
    const double share = (std::clamp(db, LowestDb, 0.0) - LowestDb) / -LowestDb;
    return bar.left() + int(share * bar.width());
}

void InputLevelMeter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect bar = barRect();
    const int rmsTop = bar.top() + bar.height() / 3;
    // The zones, lit up to the level, unlit beyond.
    struct Zone {
        double from, to;
        QColor colour;
    };
    for (const Zone &zone :
         {Zone{LowestDb, YellowDb, Green}, Zone{YellowDb, RedDb, Yellow}, Zone{RedDb, 0, Red}}) {
        const int left = xOf(zone.from);
        const int right = xOf(zone.to);
        // The order matters, as each fill covers part of the one before: unlit, then the peak in a
        // dark shade, then the RMS level in full colour over the lower two thirds.
        painter.fillRect(QRect(QPoint(left, bar.top()), QPoint(right, bar.bottom())), Unlit);
        // Capped at the zone's end, so a level in the red fills the green and yellow zones
        // completely. A zone that starts above the level fails the tests below and stays unlit.
        const int peak = std::min(right, xOf(m_shown.peakDb));
        const int rms = std::min(right, xOf(m_shown.rmsDb));
        if (peak > left)
            painter.fillRect(QRect(QPoint(left, bar.top()), QPoint(peak, bar.bottom())),
                             zone.colour.darker(170));
        if (rms > left)
            painter.fillRect(QRect(QPoint(left, rmsTop), QPoint(rms, bar.bottom())), zone.colour);
    }
    if (m_shown.holdDb > LowestDb) {
        // xOf(0) lies one pixel past the bar, so the two-pixel mark is held back to fit inside.
        const int hold = std::min(xOf(m_shown.holdDb), bar.right() - 1);
        painter.fillRect(QRect(hold, bar.top(), 2, bar.height()), ZoneColour(m_shown.holdDb));
    }
    painter.setPen(palette().color(QPalette::WindowText));
    for (const int db : {-60, -40, -30, -18, -12, -6, 0}) {
        const int x = xOf(db);
        painter.drawLine(x, bar.bottom() + 1, x, bar.bottom() + 3);
        const QString text = QString::number(db);
        const int textWidth = fontMetrics().horizontalAdvance(text);
        // Centres the label under its tick but keeps it within the bar, so the 0 does not run
        // towards the lamp. std::clamp needs the bar to be wider than the label.
        const int left = std::clamp(x - textWidth / 2, 0, bar.right() - textWidth);
        painter.drawText(left, height() - fontMetrics().descent() - 1, text);
    }
    painter.fillRect(clipRect(), m_shown.clipLit ? Red : ClipOff);
}

void InputLevelMeter::mousePressEvent(QMouseEvent *event)
{
    if (!clipRect().contains(event->position().toPoint()))
        return;
    m_meter.resetClip();
    // Clears the shown copy too, so the lamp goes out with this repaint instead of waiting for the
    // next tick.
    m_shown.clipLit = false;
    update();
}

} // namespace lexivo
