// Measures how long a take takes from the file to the drawn chart, beside a
// plain streamed read-and-reduce of the same file; what the level meter costs
// per second of sound; and, on a running sound server, how late a take starts
// after the first F2, how long the second F2 takes until playback runs, and
// how much memory a minute of recording takes.
#include "ClickFeeder.h"
#include "FakeUserDialogs.h"
#include "LevelMeter.h"
#include "QtSoundCapture.h"
#include "QtSoundPlayback.h"
#include "SignalFiles.h"
#include "SoundServer.h"
#include "TakePlayback.h"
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
#include <QFile>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTimer>

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace lexivo;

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

// The reference: the file read in blocks of floats, each frame's largest and
// smallest value folded into its column as it comes; nothing else.
double ReadAndReduce(const QString &path, int columns)
{
    QElapsedTimer timer;
    timer.start();
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return -1;
    std::vector<float> low(size_t(columns), 1), high(size_t(columns), -1);
    std::vector<float> block(size_t(8192 * info.channels));
    sf_count_t frame = 0;
    for (sf_count_t got; (got = sf_readf_float(file, block.data(), 8192)) > 0;) {
        for (sf_count_t i = 0; i < got; ++i, ++frame) {
            const auto column = size_t(frame * columns / info.frames);
            const float *sample = &block[size_t(i * info.channels)];
            const auto [least, most] = std::minmax_element(sample, sample + info.channels);
            low[column] = std::min(low[column], *least);
            high[column] = std::max(high[column], *most);
        }
    }
    sf_close(file);
    return Ms(timer);
}

qint64 ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

void BenchDrawing(const QTemporaryDir &dir, WaveformChart &chart, double seconds, int bits)
{
    const WavFormat format{bits, 2, 96000};
    const QString path = dir.filePath(QStringLiteral("bench.wav"));
    SignalFiles::WriteWav(path, format,
                          SignalFiles::ToneBetweenSilence(format, seconds / 4, seconds / 2, 0.5));
    FakeUserDialogs dialogs;
    double reference = 0, drawn = 0, whole = 0;
    constexpr int Rounds = 5;
    for (int round = 0; round < Rounds; ++round) {
        reference += ReadAndReduce(path, 1000);
        QElapsedTimer timer;
        timer.start();
        chart.showFile(path, dialogs, nullptr);
        chart.view()->grab(); // paints the chart now
        drawn += Ms(timer);
        timer.restart();
        QString error;
        chart.show(TakeReader::read(path, &error));
        chart.view()->grab();
        whole += Ms(timer);
    }
    std::printf("%5.0f s stereo 96 kHz %d-bit: read in blocks and drawn %6.1f ms = %.2f x the "
                "reference read-and-reduce (%5.1f ms); whole-take read, reduce, draw %6.1f ms "
                "= %.2f x\n",
                seconds, bits, drawn / Rounds, drawn / reference, reference / Rounds,
                whole / Rounds, whole / reference);
}

// The meter on a second of 96 kHz stereo sound in 10 ms blocks, beside copying
// the same blocks.
void BenchMeter()
{
    const WavFormat format{16, 2, 96000};
    const QByteArray second =
        SignalFiles::PcmBytes(format, SignalFiles::ToneBetweenSilence(format, 0, 1, 0.5));
    const qsizetype block = second.size() / 100;
    constexpr int Rounds = 50;
    LevelMeter meter;
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < Rounds; ++round) {
        for (qsizetype at = 0; at < second.size(); at += block)
            meter.addBlock(second.mid(at, block), LevelMeter::SampleType::Int16);
        meter.read(round);
    }
    const double metered = Ms(timer) / Rounds;
    QByteArray copy(block, Qt::Uninitialized);
    timer.restart();
    for (int round = 0; round < Rounds; ++round) {
        for (qsizetype at = 0; at < second.size(); at += block) {
            const QByteArray piece = second.mid(at, block);
            std::memcpy(copy.data(), piece.constData(), size_t(piece.size()));
        }
    }
    const double copied = Ms(timer) / Rounds;
    std::printf("Level meter: %.3f ms per second of 96 kHz stereo sound (%.3f %% of real time), "
                "%.1f x taking the same blocks out of the stream (%.3f ms)\n",
                metered, metered / 10, metered / copied, copied);
}

void BenchRecording(const QTemporaryDir &dir, WaveformChart &chart)
{
    QtSoundCapture capture(WavFormat{16, 2, 96000});
    QtSoundPlayback player;
    FakeUserDialogs dialogs;
    TakeRecorder recorder(capture, player);
    RecorderPaths paths{dir.path(), dir.path(), QStringLiteral("sox")};
    RecordingSettings settings;
    settings.channelsPosition = 1;
    settings.ratePosition = 3;
    QAudioFormat format;
    format.setSampleRate(96000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    Wait(1500); // the input is open and steady, as it is a while after start-up
    // The first take of a run pays for first uses (code paged in, the first
    // work folder): the 3 s take is measured before the long one and after it.
    int takes = 0;
    for (const double seconds : {3.0, 60.0, 3.0}) {
        ClickFeeder clicks(format);
        Wait(300);
        const qint64 residentBefore = ResidentKb();
        QElapsedTimer timer;
        timer.start();
        clicks.arm();
        // A word without a take yet, as most are: replacing a take makes the
        // file system flush the new one as it is renamed.
        const QString word = QStringLiteral("take%1").arg(++takes);
        recorder.toggle(word, settings, paths);
        const double firstF2 = Ms(timer);
        Wait(int(seconds * 1000));
        timer.restart();
        const TakeRecorder::Outcome outcome = recorder.toggle(word, settings, paths);
        const double stored = Ms(timer);
        ShowAndPlayTake(outcome.takePath, chart, player, dialogs, nullptr);
        chart.view()->grab();
        const double playing = Ms(timer);
        const qint64 residentAfter = ResidentKb();
        player.stop();
        const double reference = ReadAndReduce(outcome.takePath, 1000);

        QString error;
        const TakeAudio take = TakeReader::read(outcome.takePath, &error);
        qint64 click = -1;
        for (size_t i = 0; i < take.samples.size() && click < 0; ++i) {
            if (std::abs(take.samples[i]) > 0.4f)
                click = qint64(i) / take.channels;
        }
        std::printf("%5.0f s take (take %d of the run), stereo 96 kHz 16-bit: first F2 returns in "
                    "%.1f ms, a click "
                    "sounded at F2 is %.1f ms into the take (includes the feeding stream's "
                    "delay)\n",
                    seconds, takes, firstF2, click < 0 ? -1.0 : click * 1000.0 / take.rate);
        std::printf("      second F2 to playback running, no SoX step: %.1f ms (store %.1f, "
                    "read+draw+play %.1f) = %.2f x the reference read-and-reduce of the "
                    "take (%.1f ms)\n",
                    playing, stored, playing - stored, playing / reference, reference);
        std::printf("      resident memory %lld kB before the take, %lld kB after it "
                    "(%.1f MB of sound recorded)\n",
                    residentBefore, residentAfter, double(take.samples.size()) * 2 / 1e6);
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

    BenchMeter();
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
