#pragma once

#include "TakeAudio.h"

#include <QObject>

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;
class QWidget;

namespace lexivo
{

class UserDialogs;
struct WaveformEnvelope;

// The waveform view of the main window: a dark chart with the upper line
// (Series1) and, for stereo takes, the lower line (Series2) of a take over a
// fixed -1..1 axis, titled with the take's format. A take is reduced to a
// low/high pair per pixel column, so even a long take draws at once.
class WaveformChart : public QObject
{
    Q_OBJECT
public:
    // Makes the view (objectName "Chart1") and its chart.
    explicit WaveformChart(QWidget *parent = nullptr);

    QChartView *view() const { return m_view; }
    QChart *chart() const { return m_chart; }
    QLineSeries *series1() const { return m_series1; }
    QLineSeries *series2() const { return m_series2; }

    // Draws the take; the title shows its format.
    void show(const TakeAudio &take);
    // Reads a take file block by block and draws it. On failure shows the reason through the
    // dialogs, keeps what the chart showed and returns false.
    bool showFile(const QString &path, UserDialogs &dialogs, QWidget *dialogParent);

private:
    int columns() const;
    void draw(const QString &title, double seconds, const WaveformEnvelope &envelope);

    QChartView *m_view;
    QChart *m_chart;
    QLineSeries *m_series1;
    QLineSeries *m_series2;
    QValueAxis *m_axisX;
    QValueAxis *m_axisY;
};

} // namespace lexivo
