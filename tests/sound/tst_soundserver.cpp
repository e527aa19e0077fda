// The test sound server: what paplay plays into its default sink must reach a
// program that records the default input with QAudioSource.

#include "SoundTestMain.h"

#include "SignalFiles.h"
#include "SoundServer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace lexivo;

namespace
{

constexpr int SampleRate = 44100;
// Defined here because standard C++ before C++20 has no pi constant and M_PI is not guaranteed by
// the language.
constexpr double Pi = 3.14159265358979323846;

// True only if pactl ran to a normal end with exit code 0 within five seconds. A missing pactl
// also ends up false, because waitForFinished fails when the process never started.
bool ServerAnswers()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    return pactl.waitForFinished(5000) && pactl.exitStatus() == QProcess::NormalExit &&
           pactl.exitCode() == 0;
}

// A mono 16-bit PCM WAV file holding a sine tone with short fades, so that the
// ends add no clicks that would smear the spectrum.
void WriteToneWav(const QString &path, double frequency, double seconds, double amplitude)
{
    const int count = static_cast<int>(seconds * SampleRate);
    // A hundredth of a second, 441 samples. The envelope climbs from 0 at the first sample to 1 at
    // sample 441 and falls back to 0 at the last one, so sample 220 is scaled by about 0.5.
    const int fade = SampleRate / 100;
    std::vector<float> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double envelope = std::min({1.0, double(i) / fade, double(count - 1 - i) / fade});
        samples[static_cast<size_t>(i)] = static_cast<float>(
            amplitude * envelope * std::sin(2 * Pi * frequency * i / SampleRate));
    }
    QVERIFY(SignalFiles::WriteWav(path, WavFormat{16, 1, SampleRate}, samples));
}

// Reads the bytes as 16-bit samples in the machine's own byte order and scales them to -1 up to
// just under 1, so -16384 becomes -0.5. An odd trailing byte is dropped by the integer division.
std::vector<double> ToSamples(const QByteArray &pcm)
{
    std::vector<double> result(static_cast<size_t>(pcm.size()) / 2);
    const auto *raw = reinterpret_cast<const qint16 *>(pcm.constData());
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = raw[i] / 32768.0;
    return result;
}

// The caller must keep from + count within the vector, as nothing here checks it. An empty stretch
// gives 0 rather than a division by zero.
double Rms(const std::vector<double> &samples, size_t from, size_t count)
{
    double sum = 0;
    for (size_t i = from; i < from + count; ++i)
        sum += samples[i] * samples[i];
    return count == 0 ? 0 : std::sqrt(sum / count);
}

// Power of one frequency in a Hann-windowed stretch (Goertzel).
double PowerAt(const std::vector<double> &samples, size_t from, size_t count, double frequency)
{
    // The filter needs this one coefficient per frequency and carries only its last two outputs,
    // which makes it cheaper than a whole transform when just three frequencies matter.
    const double coefficient = 2 * std::cos(2 * Pi * frequency / SampleRate);
    double previous = 0, beforePrevious = 0;
    for (size_t i = 0; i < count; ++i) {
        // Needs count of at least 2, as count - 1 is the divisor. The window falls to 0 at both
        // ends, so cutting the tone mid-cycle spreads little power to distant frequencies.
        const double window = 0.5 - 0.5 * std::cos(2 * Pi * i / (count - 1));
        const double current = samples[from + i] * window + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    // Not normalised by count or window, so results are comparable only between calls over the
    // same stretch.
    return previous * previous + beforePrevious * beforePrevious -
           coefficient * previous * beforePrevious;
}

// Records the default input in the background and collects what arrives.
class Recorder
{
public:
    Recorder()
    {
        QAudioFormat format;
        // The rate must match the one PowerAt assumes, and mono Int16 is what lets sampleCount and
        // ToSamples take two bytes as one sample.
        format.setSampleRate(SampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        source_ = std::make_unique<QAudioSource>(QMediaDevices::defaultAudioInput(), format);
    }

    bool start()
    {
        // The source owns the returned device, so device_ is a plain pointer that must not be
        // deleted here or used after source_ is gone.
        device_ = source_->start();
        if (device_ == nullptr || source_->error() != QAudio::NoError)
            return false;
        // The lambda holds a pointer to this object, so a started Recorder has to stay where it
        // is. It runs only while an event loop turns, which waitUntil provides.
        QObject::connect(device_, &QIODevice::readyRead,
                         [this] { captured_.append(device_->readAll()); });
        return true;
    }

    // Waits, by the arrival of data, until the condition holds or time runs out.
    bool waitUntil(const std::function<bool()> &condition, int milliseconds)
    {
        const QDeadlineTimer deadline(milliseconds);
        while (!condition() && !deadline.hasExpired()) {
            // The spy's wait runs the event loop, so the lambda connected in start can append data
            // before the condition is tested again. The 200 ms cap lets the deadline be noticed
            // even when nothing arrives. Needs a successful start, as device_ is null before it.
            QSignalSpy arrived(device_, &QIODevice::readyRead);
            arrived.wait(200);
        }
        return condition();
    }

    size_t sampleCount() const { return static_cast<size_t>(captured_.size()) / 2; }
    std::vector<double> samples() const { return ToSamples(captured_); }
    void stop() { source_->stop(); }

private:
    std::unique_ptr<QAudioSource> source_;
    QIODevice *device_ = nullptr;
    QByteArray captured_;
};

} // namespace

// Qt Test calls initTestCase first, and its skip or failure keeps the other tests from running. As
// the class is declared in a .cpp file, its moc output has to be included at the end.
class TstSoundServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void defaultInputIsTheVirtualMicrophone();
    void capturesWhatIsPlayedIntoTheSink_data();
    void capturesWhatIsPlayedIntoTheSink();
};

void TstSoundServer::initTestCase()
{
    const QString problem = SoundServer::Start();
    // The checks run in order and stop at the first that fails: the start reported no problem, the
    // server answers pactl, and Qt itself sees at least one input.
    if (problem.isEmpty() && ServerAnswers() && !QMediaDevices::audioInputs().isEmpty())
        return;
    const QByteArray message =
        "no sound server answers at PULSE_SERVER=" + qgetenv("PULSE_SERVER") +
        " (scripts/start-sound-server.sh)";
    // QFAIL returns from the function, so the skip below is reached only where a sound server is
    // optional.
    if (SoundServer::Required())
        QFAIL(message.constData());
    QSKIP(message.constData());
}

void TstSoundServer::defaultInputIsTheVirtualMicrophone()
{
    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    // Recorder opens whichever input is the default, so this pins down that the capture test
    // listens to the virtual microphone and not to some other device.
    QCOMPARE(input.id(), QByteArray("lexivo_mic"));
    QCOMPARE(input.description(), QStringLiteral("Lexivo_Microphone"));
}

void TstSoundServer::capturesWhatIsPlayedIntoTheSink_data()
{
    QTest::addColumn<double>("frequency");
    QTest::newRow("low tone") << 440.0;
    QTest::newRow("middle tone") << 1000.0;
    QTest::newRow("high tone") << 3000.0;
}

void TstSoundServer::capturesWhatIsPlayedIntoTheSink()
{
    QFETCH(double, frequency);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString wav = dir.filePath(QStringLiteral("tone.wav"));
    WriteToneWav(wav, frequency, 0.6, 0.5);

    Recorder recorder;
    QVERIFY(recorder.start());
    // A fifth of a second, 8820 samples, recorded before paplay starts. It proves that data flows
    // and gives the silence check its stretch.
    const size_t quietLength = SampleRate / 5;
    QVERIFY2(recorder.waitUntil([&] { return recorder.sampleCount() >= quietLength; }, 5000),
             "the virtual microphone delivers no data");
    // The search for the tone begins here, so nothing recorded before playing can be picked.
    const size_t playedFrom = recorder.sampleCount();

    QProcess paplay;
    QSignalSpy finished(&paplay, &QProcess::finished);
    paplay.start(QStringLiteral("paplay"), {wav});
    QVERIFY2(paplay.waitForStarted(5000), "paplay does not start");
    // Waiting through the spy keeps the event loop turning, so the recorder goes on collecting
    // during playback; a blocking waitForFinished would hold up its readyRead handler.
    QVERIFY(finished.wait(10000));
    QCOMPARE(paplay.exitCode(), 0);
    // The end of paplay does not mean that its last samples have reached the recorder, so another
    // half second, 22050 samples, is awaited.
    const size_t tail = recorder.sampleCount() + SampleRate / 2;
    QVERIFY(recorder.waitUntil([&] { return recorder.sampleCount() >= tail; }, 5000));
    recorder.stop();

    const std::vector<double> samples = recorder.samples();
    QVERIFY2(Rms(samples, 0, quietLength) < 0.01, "the microphone is not silent before playing");

    const size_t window = 4096;
    // A full window fits at playedFrom, since the tail wait guarantees at least 22050 samples
    // after it.
    size_t loudest = playedFrom;
    // Steps of 1024 samples overlap the windows by three quarters. The playback delay is unknown,
    // so the loudest window is taken as the one lying within the tone.
    for (size_t from = playedFrom; from + window <= samples.size(); from += window / 4) {
        if (Rms(samples, from, window) > Rms(samples, loudest, window))
            loudest = from;
    }
    const double rms = Rms(samples, loudest, window);
    // A sine of amplitude 0.5 has an RMS of about 0.35, so 0.1 leaves room for some loss of level.
    QVERIFY2(rms > 0.1, qPrintable(QStringLiteral("captured RMS %1").arg(rms)));

    const double tone = PowerAt(samples, loudest, window, frequency);
    // For 1000 Hz the probes are 700 and 1400 Hz, neither of them a harmonic of the tone. With
    // 4096 samples the bins lie about 10.8 Hz apart, so even at 440 Hz the nearer probe, 308 Hz,
    // is some 12 bins away. A factor of 100 in power is 20 dB.
    for (double other : {frequency * 0.7, frequency * 1.4}) {
        const double power = PowerAt(samples, loudest, window, other);
        QVERIFY2(tone > 100 * power, qPrintable(QStringLiteral("%1 Hz against %2 Hz: %3 / %4")
                                                    .arg(frequency)
                                                    .arg(other)
                                                    .arg(tone)
                                                    .arg(power)));
    }
}

LEXIVO_SOUND_TEST_MAIN(TstSoundServer)
#include "tst_soundserver.moc"
