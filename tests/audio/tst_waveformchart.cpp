/*
 * Checks how WaveformChart looks, what it draws from WAV files and how ShowAndPlayTake joins it to
 * playback. The tests write a tone between silences with SignalFiles, load it into the chart and
 * read back the series, axes and title. Fakes stand in for the dialogs and the player and record
 * messages and calls, so nothing sounds and no dialog waits for an answer. The chart in m_chart is
 * made anew by init before each test and data row, so no drawing carries over.
 */
#include "FakeSoundPlayback.h"
#include "FakeUserDialogs.h"
#include "SignalFiles.h"
#include "TakePlayback.h"
#include "WaveformChart.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>

using namespace lexivo;

namespace
{

// The starting values lie outside the -1 to 1 range of samples, so the first point replaces both.
// An empty series gives {2, -2}, which fails the callers' checks instead of passing as silence.
std::pair<double, double> ValueRange(const QLineSeries *series)
{
    double low = 2;
    double high = -2;
    for (const QPointF &point : series->points()) {
        low = std::min(low, point.y());
        high = std::max(high, point.y());
    }
    return {low, high};
}

} // namespace

class TestWaveformChart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_chart = std::make_unique<WaveformChart>();
        // The width matters to drawsTakes, whose limit on points is worked out from 800 pixels.
        m_chart->view()->resize(800, 300);
        m_chart->view()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_chart->view()));
    }
    // The view is deleted here, while the WaveformChart object stays in m_chart until the next
    // init replaces it, so the view goes first.
    void cleanup() { delete m_chart->view(); }

    void looksLikeTheWaveformView()
    {
        QChart *chart = m_chart->chart();
        QCOMPARE(m_chart->view()->objectName(), QStringLiteral("Chart1"));
        QCOMPARE(m_chart->series1()->objectName(), QStringLiteral("Series1"));
        QCOMPARE(m_chart->series2()->objectName(), QStringLiteral("Series2"));
        QCOMPARE(m_chart->series1()->name(), QStringLiteral("Left"));
        QCOMPARE(m_chart->series2()->name(), QStringLiteral("Right"));
        QCOMPARE(m_chart->series1()->pen().color(), QColor(200, 230, 90));
        QCOMPARE(m_chart->series2()->pen().color(), QColor(90, 150, 220));
        QCOMPARE(chart->backgroundBrush().color(), QColor(39, 39, 39));
        QCOMPARE(chart->titleBrush().color(), QColor(Qt::yellow));
        QVERIFY(!chart->legend()->isVisible());
        const auto *left = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).first());
        QCOMPARE(left->min(), -1.0);
        QCOMPARE(left->max(), 1.0);
        // Eleven ticks from -1 to 1 make ten steps of 0.2, with one tick on zero.
        QCOMPARE(left->tickCount(), 11);
        QCOMPARE(left->labelsColor(), QColor(Qt::white));
        QCOMPARE(left->linePen().color(), QColor(Qt::white));
    }

    void drawsTakes_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("title");
        QTest::newRow("16 mono") << 16 << 1 << 44100 << 1.0 << "44100 Гц, 16-разрядный, моно";
        QTest::newRow("24 stereo") << 24 << 2 << 96000 << 1.0 << "96000 Гц, 24-разрядный, стерео";
        // 60 s at 96000 Hz is 5,760,000 frames a channel, so this row fails unless the samples are
        // thinned before they are drawn.
        QTest::newRow("60 s stereo")
            << 16 << 2 << 96000 << 60.0 << "96000 Гц, 16-разрядный, стерео";
    }
    void drawsTakes()
    {
        QFETCH(int, bits);
        QFETCH(int, channels);
        QFETCH(int, rate);
        QFETCH(double, seconds);
        QFETCH(QString, title);
        const WavFormat format{bits, channels, rate};
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("take.wav"));
        // A quarter of silence, a half of tone with a peak of 0.5, and silence again: for 60 s
        // that is 15, 30 and 15 s.
        QVERIFY(SignalFiles::WriteWav(
            path, format, SignalFiles::ToneBetweenSilence(format, seconds / 4, seconds / 2, 0.5)));
        FakeUserDialogs dialogs;

        QVERIFY(m_chart->showFile(path, dialogs, nullptr));

        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(m_chart->chart()->title(), title);
        const int points = int(m_chart->series1()->count());
        // The limit is 6400 points, eight for each pixel of the view's width, however long the
        // take is.
        QVERIFY(points > 0 && points <= 2 * 4 * 800);
        // A mono take leaves the right series empty; a stereo one gives both channels the same
        // number of points.
        QCOMPARE(int(m_chart->series2()->count()), channels == 2 ? points : 0);
        const auto [low, high] = ValueRange(m_chart->series1());
        // Thinning has to keep the peaks: a chart that took samples at wide steps or averaged them
        // could miss 0.5 and -0.5.
        QVERIFY(std::abs(high - 0.5) < 0.01 && std::abs(low + 0.5) < 0.01);
        const auto *bottom =
            qobject_cast<QValueAxis *>(m_chart->chart()->axes(Qt::Horizontal).first());
        QVERIFY(std::abs(bottom->max() - seconds) < 0.01);
        QCOMPARE(m_chart->series1()->points().last().x() <= seconds, true);
    }

    void unreadableFilesKeepTheChart_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << "Файл не найден!";
        // The length is given because the zero bytes would otherwise end the string after five
        // characters. The 16 bytes stop right after the name of the fmt chunk, so there is no
        // format to read.
        QTest::newRow("broken") << QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16)
                                << "Не могу прочесть файл %1";
    }
    void unreadableFilesKeepTheChart()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const WavFormat format{16, 1, 44100};
        const QString good = dir.filePath(QStringLiteral("good.wav"));
        QVERIFY(SignalFiles::WriteWav(good, format,
                                      SignalFiles::ToneBetweenSilence(format, 0.1, 0.1, 0.5)));
        FakeUserDialogs dialogs;
        QVERIFY(m_chart->showFile(good, dialogs, nullptr));
        // The good take is drawn first so that there is something to lose: the failed load below
        // must leave its points and title as they were.
        const QList<QPointF> before = m_chart->series1()->points();
        const QString path = dir.filePath(QStringLiteral("bad.wav"));
        // Empty bytes stand for the missing file, so nothing is written at the path.
        if (!bytes.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }

        QVERIFY(!m_chart->showFile(path, dialogs, nullptr));

        // Exactly one message is expected, since the good file gave none. The text for a missing
        // file has no %1, so arg leaves it as it is.
        QCOMPARE(dialogs.messages, QStringList{message.arg(path)});
        QCOMPARE(m_chart->series1()->points(), before);
        QCOMPARE(m_chart->chart()->title(), QStringLiteral("44100 Гц, 16-разрядный, моно"));
    }

    void playsWhatItDraws_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("wasPlaying");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("idle playback") << true << false << QStringList{"Play %1"};
        QTest::newRow("playing already") << true << true << QStringList{"Play %1"};
        // A take that can't be drawn must not reach the player, so the sound already playing is
        // left alone and the call list stays empty.
        QTest::newRow("unreadable take") << false << true << QStringList{};
    }
    void playsWhatItDraws()
    {
        QFETCH(bool, readable);
        QFETCH(bool, wasPlaying);
        QFETCH(QStringList, calls);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("слово.wav"));
        // Stereo, so that the right series has points once the take is drawn.
        const WavFormat format{16, 2, 48000};
        if (readable)
            QVERIFY(SignalFiles::WriteWav(path, format,
                                          SignalFiles::ToneBetweenSilence(format, 0.1, 0.1, 0.5)));
        FakeSoundPlayback player;
        player.playing = wasPlaying;
        FakeUserDialogs dialogs;

        QCOMPARE(ShowAndPlayTake(path, *m_chart, player, dialogs, nullptr), readable);

        QCOMPARE(player.calls, calls.replaceInStrings(QStringLiteral("%1"), path));
        QCOMPARE(dialogs.messages.isEmpty(), readable);
        // init gave a fresh chart, so the right series has points just when this take was drawn.
        QCOMPARE(m_chart->series2()->count() > 0, readable);
    }

private:
    std::unique_ptr<WaveformChart> m_chart;
};

// The chart view is a widget and needs a full GUI application, so the guiless main of the other
// audio tests won't do.
QTEST_MAIN(TestWaveformChart)
#include "tst_waveformchart.moc"
