/*
 * Builds a Qt Charts view with two line series on one pair of axes and redraws it from a take.
 * show reduces audio that is already in memory, while showFile has TakeReader build the envelope
 * as it reads; both end in draw, which replaces the title, the points and the time range together.
 * columns sets how finely a take is reduced, from the plot's width at the moment of the call, so
 * after a resize the old points stay until the next take is drawn.
 */
#include "WaveformChart.h"

#include "TakeReader.h"
#include "UserDialogs.h"
#include "WaveformEnvelope.h"

#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QLineSeries>
#include <QValueAxis>

namespace lexivo
{

namespace
{

const QColor Background(39, 39, 39);
const QColor BackWall(128, 128, 128);
const QColor UpperLine(200, 230, 90);
const QColor LowerLine(90, 150, 220);

void StyleAxis(QValueAxis *axis)
{
    axis->setLinePen(QPen(Qt::white));
    axis->setLabelsColor(Qt::white);
    axis->setTitleBrush(Qt::white);
    axis->setGridLineColor(QColor(90, 90, 90));
}

QLineSeries *MakeSeries(const QString &name, const QColor &colour, QObject *owner)
{
    auto *series = new QLineSeries(owner);
    series->setObjectName(name);
    series->setPointsVisible(false);
    series->setPen(QPen(colour, 1));
    return series;
}

// Two points per column, low then high: the line draws the column's range.
QList<QPointF> Points(const std::vector<double> &seconds, const std::vector<ColumnRange> &ranges)
{
    // Ranges -0.2..0.5 at 0 s and -0.1..0.3 at 0.01 s give (0, -0.2), (0, 0.5), (0.01, -0.1),
    // (0.01, 0.3). seconds needs at least as many entries as ranges.
    QList<QPointF> points;
    points.reserve(qsizetype(ranges.size()) * 2);
    for (size_t i = 0; i < ranges.size(); ++i) {
        points.append(QPointF(seconds[i], ranges[i].low));
        points.append(QPointF(seconds[i], ranges[i].high));
    }
    return points;
}

} // namespace

namespace
{

constexpr int FineTicks = 11;  // a step of 0.2
constexpr int CoarseTicks = 5; // a step of 0.5

} // namespace

WaveformChart::WaveformChart(QWidget *parent)
    : QObject(parent), m_view(new QChartView(parent)), m_chart(new QChart),
      m_series1(MakeSeries(QStringLiteral("Series1"), UpperLine, this)),
      m_series2(MakeSeries(QStringLiteral("Series2"), LowerLine, this)),
      m_axisX(new QValueAxis(this)), m_axisY(new QValueAxis(this))
{
    m_view->setObjectName(QStringLiteral("Chart1"));
    m_view->setAccessibleName(QStringLiteral("Форма волны записи"));
    m_view->viewport()->setAccessibleName(m_view->accessibleName());
    // The view takes ownership of the chart here, as the chart does of the axes and series added
    // below.
    m_view->setChart(m_chart);
    m_view->setRenderHint(QPainter::Antialiasing, false);
    m_series1->setName(QStringLiteral("Left"));
    m_series2->setName(QStringLiteral("Right"));

    m_chart->setBackgroundBrush(Background);
    m_chart->setBackgroundRoundness(0);
    m_chart->setPlotAreaBackgroundBrush(BackWall);
    m_chart->setPlotAreaBackgroundVisible(true);
    m_chart->setTitleBrush(Qt::yellow);
    m_chart->legend()->hide();
    m_chart->setAnimationOptions(QChart::NoAnimation);

    m_axisY->setRange(-1, 1);
    m_axisY->setTickType(QValueAxis::TicksFixed);
    m_axisY->setTickCount(FineTicks);
    m_axisY->setLabelFormat(QStringLiteral("%.1f"));
    StyleAxis(m_axisY);
    m_axisX->setRange(0, 1);
    m_axisX->setLabelFormat(QStringLiteral("%.2f"));
    StyleAxis(m_axisX);

    m_chart->addAxis(m_axisX, Qt::AlignBottom);
    m_chart->addAxis(m_axisY, Qt::AlignLeft);
    // A series can attach only to an axis that its chart already holds, so both axes are added
    // before this loop.
    for (QLineSeries *series : {m_series1, m_series2}) {
        m_chart->addSeries(series);
        series->attachAxis(m_axisX);
        series->attachAxis(m_axisY);
    }
    // Labels that do not fit the plot's height are elided to "...": a short
    // plot gets fewer of them.
    connect(m_chart, &QChart::plotAreaChanged, this, [this](const QRectF &plot) {
        // A label takes about one and a half lines of its font.
        const qreal needed = (FineTicks - 1) * 1.45 * QFontMetricsF(m_axisY->labelsFont()).height();
        // With a label font 14 high the limit is 10 * 1.45 * 14 = 203, so a plot 210 high gets 11
        // ticks and one 200 high gets 5.
        m_axisY->setTickCount(plot.height() >= needed ? FineTicks : CoarseTicks);
    });
}

void WaveformChart::show(const TakeAudio &take)
{
    draw(TakeTitle(take.rate, take.bits, take.channels), take.seconds(),
         WaveformEnvelope::reduce(take, columns()));
}

bool WaveformChart::showFile(const QString &path, UserDialogs &dialogs, QWidget *dialogParent)
{
    QString error;
    // An empty error marks success. Returning before draw is what leaves the old picture in place.
    const TakeOutline take = TakeReader::readOutline(path, columns(), &error);
    if (!error.isEmpty()) {
        dialogs.message(dialogParent, error);
        return false;
    }
    draw(TakeTitle(take.rate, take.bits, take.channels), take.seconds(), take.envelope);
    return true;
}

void WaveformChart::draw(const QString &title, double seconds, const WaveformEnvelope &envelope)
{
    m_chart->setTitle(title);
    m_series1->replace(Points(envelope.columnSeconds, envelope.upper));
    m_series2->replace(Points(envelope.columnSeconds, envelope.lower));
    // A take without length gets 0..1, since a range of 0..0 would give the axis no extent.
    m_axisX->setRange(0, seconds > 0 ? seconds : 1);
}

int WaveformChart::columns() const
{
    const int plotWidth = int(m_chart->plotArea().width());
    // Before the first layout the plot area may have no width, so the view's width stands in. The
    // floor of 256 applies before scaling: a plot 100 wide at a pixel ratio of 2 gives 256 * 2 =
    // 512 columns. A ratio of 1.5 counts as 1.
    const int width = plotWidth > 0 ? plotWidth : m_view->width();
    return qMax(width, 256) * qMax(1, int(m_view->devicePixelRatioF()));
}

} // namespace lexivo
