// Measures how long a take takes from the file to the drawn chart, and, on a
// running sound server, how late a take starts after the first F2 and how
// long the second F2 takes until playback runs.
#include "ClickFeeder.h"
#include "FakeUserDialogs.h"
#include "QtMediaPlayer.h"
#include "SignalFiles.h"
#include "SoundServer.h"
#include "TakeReader.h"
#include "TakeRecorder.h"
#include "WaveformChart.h"
#include "WaveformEnvelope.h"

#include <QApplication>
#include <QAudioSink>
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace
{

double Ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void Wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void BenchDrawing(const QTemporaryDir &dir, WaveformChart &chart, double seconds, int bits)
{
    const WavFormat format{bits, 2, 96000};
    const QString path = dir.filePath(QStringLiteral("bench.wav"));
    SignalFiles::WriteWav(path, format,
                          SignalFiles::ToneBetweenSilence(format, seconds / 4, seconds / 2, 0.5));
    double read = 0, reduce = 0, draw = 0;
    constexpr int Rounds = 5;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        TakeReadError error;
        const TakeAudio take = TakeReader::read(path, error);
        read += Ms(timer);
        timer.restart();
        const WaveformEnvelope envelope = WaveformEnvelope::reduce(take, 800);
        reduce += Ms(timer);
        timer.restart();
        chart.show(take);
        chart.view()->grab(); // paints the chart now
        draw += Ms(timer);
    }
    std::printf("%5.0f s stereo 96 kHz %d-bit: read %7.1f ms, reduce %6.1f ms, show+paint %6.1f ms "
                "(total %7.1f ms)\n",
                seconds, bits, read / Rounds, reduce / Rounds, draw / Rounds,
                (read + draw) / Rounds);
}

void BenchRecording(const QTemporaryDir &dir, WaveformChart &chart)
{
    QtMediaPlayer player(WavFormat{16, 2, 96000});
    FakeUserDialogs dialogs;
    TakeRecorder recorder(player, dialogs);
    RecorderPaths paths{dir.path(), dir.path(), QStringLiteral("sox")};
    RecordingSettings settings;
    settings.channelsPosition = 1;
    settings.ratePosition = 3;
    QAudioFormat format;
    format.setSampleRate(96000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    Wait(1500); // the input is open and steady, as it is a while after start-up
    for (const double seconds : {3.0, 60.0}) {
        ClickFeeder clicks(format);
        Wait(300);
        QElapsedTimer timer;
        timer.start();
        clicks.arm();
        recorder.toggle(QStringLiteral("bench"), settings, paths);
        const double firstF2 = Ms(timer);
        Wait(int(seconds * 1000));
        timer.restart();
        const TakeRecorder::Outcome outcome =
            recorder.toggle(QStringLiteral("bench"), settings, paths);
        const double stored = Ms(timer);
        chart.showFile(outcome.takePath, dialogs, nullptr);
        chart.view()->grab();
        const double drawn = Ms(timer);
        player.setFileName(outcome.takePath);
        player.Open();
        player.Play();
        const double playing = Ms(timer);
        player.Stop();
        player.Close();

        TakeReadError error;
        const TakeAudio take = TakeReader::read(outcome.takePath, error);
        qint64 click = -1;
        for (size_t i = 0; i < take.samples.size() && click < 0; ++i) {
            if (std::abs(take.samples[i]) > 0.4f)
                click = qint64(i) / take.channels;
        }
        std::printf("%5.0f s take, stereo 96 kHz 16-bit: first F2 returns in %.1f ms, a click "
                    "sounded at F2 is %.1f ms into the take (includes the feeding stream's "
                    "20 ms buffer)\n",
                    seconds, firstF2, click < 0 ? -1.0 : click * 1000.0 / take.rate);
        std::printf("      second F2 to playback running, no SoX step: %.1f ms (store %.1f, "
                    "read+draw %.1f, open+play %.1f)\n",
                    playing, stored, drawn - stored, playing - drawn);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const QString soundProblem = SoundServer::Start();
    QApplication application(argc, argv);
    QTemporaryDir dir;
    WaveformChart chart;
    chart.view()->resize(1000, 300);
    chart.view()->show();

    std::printf("Waveform view (mean of 5 runs, chart 1000 px wide):\n");
    for (const double seconds : {3.0, 60.0}) {
        BenchDrawing(dir, chart, seconds, 16);
        BenchDrawing(dir, chart, seconds, 24);
    }
    if (!soundProblem.isEmpty() || QMediaDevices::defaultAudioInput().isNull()) {
        std::printf("No sound server (%s): recording figures skipped.\n", qPrintable(soundProblem));
    } else {
        std::printf("Record command on the test sound server:\n");
        BenchRecording(dir, chart);
    }
    delete chart.view();
    return 0;
}
