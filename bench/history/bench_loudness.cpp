// The loudness step on 2,049 espeak-ng takes given random gains of +-12 dB:
// the spread (standard deviation) of integrated loudness before and after a
// whole re-clean with the step, the highest true peak after, and the time of
// `lexivo reprocess`, against `xargs -P2` running ffmpeg's loudnorm filter on
// each take, measured in the same run by the same meter. Run by hand:
//   build/bench/history/bench_loudness [TAKES]
#include "Loudness.h"
#include "RawCapture.h"
#include "SignalFiles.h"
#include "TakeHistory.h"
#include "TakeListing.h"
#include "TakeReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace lexivo;

namespace
{

// The espeak-ng run, the loudnorm reference and `lexivo reprocess` all get this job count, so the
// two timed sides work with the same parallelism.
const int Jobs = 2;
// Goes into both the loudnorm filter and the settings file of the re-clean, so both sides aim at
// one level and their spreads can be compared.
const int TargetLufs = -20;
// espeak-ng speaks near full scale: lowered first, so that +12 dB cannot clip.
const double BaseGainDb = -14;

// Distinct Russian pseudo-words, so that every take is another utterance.
QStringList Words(int count)
{
    const QStringList onsets{"б", "в", "г", "д", "ж", "з", "к", "л", "м", "н",
                             "п", "р", "с", "т", "ф", "х", "ц", "ч", "ш", "щ"};
    const QStringList vowels{"а", "о", "у", "ы", "э", "я", "ё", "ю", "и", "е"};
    const QStringList codas{"", "к", "м", "н", "с", "т", "р", "л", "ш", "п", "ф"};
    QStringList words;
    // The index is read as mixed digits: 20 onsets, then 10 vowels, then 11 codas, with d going up
    // every 2,200 words to shift the second onset. For i = 2048, a = 8, b = 2, c = 10 and d = 0,
    // which gives "муфрэ". The words stay distinct up to 44,000; from there d = 20 brings the
    // first ones back. They must be distinct because each names a take file.
    for (int i = 0; words.size() < count; ++i) {
        const int a = i % onsets.size();
        const int b = (i / onsets.size()) % vowels.size();
        const int c = (i / onsets.size() / vowels.size()) % codas.size();
        const int d = i / (onsets.size() * vowels.size() * codas.size());
        words << onsets[a] + vowels[b] + codas[c] + QString(onsets[(a + d + 3) % onsets.size()]) +
                     vowels[(b + 2) % vowels.size()];
    }
    return words;
}

// The list holds NUL-separated arguments, which xargs -0 appends to the command. There is no time
// limit. The result is false when xargs cannot start or crashes, and also when a single run fails,
// as xargs then exits with a non-zero code. Error output goes straight to the terminal.
bool RunAll(const QString &listFile, const QStringList &command)
{
    QProcess xargs;
    xargs.setStandardInputFile(listFile);
    xargs.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    xargs.start(QStringLiteral("xargs"), QStringList{"-P" + QString::number(Jobs), "-0"} + command);
    return xargs.waitForFinished(-1) && xargs.exitStatus() == QProcess::NormalExit &&
           xargs.exitCode() == 0;
}

bool WriteText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// With no file measured, the mean and deviation stay 0 and the peak stays at the -144 floor, which
// the first higher peak replaces.
struct Spread {
    int measured = 0;
    double mean = 0;
    double deviation = 0;
    double highestTruePeak = -144;
};

// A file without a loudness value is left out altogether, its true peak included, so `measured`
// can be smaller than the number of files. The deviation divides by the count itself, not by count
// - 1: -22 and -18 LUFS give a mean of -20 and a deviation of 2. The divisions stand inside the
// loops, so an empty list divides nothing by zero.
Spread SpreadOf(const QStringList &files)
{
    std::vector<double> values;
    Spread spread;
    for (const QString &file : files) {
        const LoudnessMeasure measure = MeasureLoudness(file);
        if (!measure.hasLoudness())
            continue;
        values.push_back(measure.integratedLufs);
        spread.highestTruePeak = std::max(spread.highestTruePeak, measure.truePeakDbtp);
    }
    spread.measured = int(values.size());
    for (const double value : values)
        spread.mean += value / double(values.size());
    for (const double value : values)
        spread.deviation += (value - spread.mean) * (value - spread.mean) / double(values.size());
    spread.deviation = std::sqrt(spread.deviation);
    return spread;
}

void Print(const char *what, const Spread &spread)
{
    std::printf("%-34s %5d takes, mean %6.2f LUFS, std dev %5.2f LU, highest true peak %6.2f "
                "dBTP\n",
                what, spread.measured, spread.mean, spread.deviation, spread.highestTruePeak);
}

} // namespace

// The stages build on each other's files: spoken words, takes with random gains, the measure
// before, the loudnorm copies, then the re-clean, which works on the takes folder itself.
// `takeFiles` is measured both before and after, so the order cannot change.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // An argument that is not a number reads as 0 and is raised to 1, so it gives a run with a
    // single take.
    const int takeCount = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 2049;
    // Line buffering, so that each figure appears at once even when the output goes to a file or a
    // pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    const QString espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    // Found relative to this program: from build/bench/history, two levels up and into bin.
    const QString lexivo =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin/lexivo");
    // Only these two are required. Without ffmpeg the run goes on and just leaves out the
    // reference.
    if (espeak.isEmpty() || sox.isEmpty()) {
        std::fprintf(stderr, "espeak-ng and sox are needed\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString spoken = dir.filePath(QStringLiteral("spoken"));
    const QString takes = dir.filePath(QStringLiteral("takes"));
    const QString reference = dir.filePath(QStringLiteral("loudnorm"));
    for (const QString &folder : {spoken, takes, reference})
        QDir().mkpath(folder);

    // espeak-ng speaks every word, two at a time.
    const QStringList words = Words(takeCount);
    // Each word adds two arguments, the output file and the text. With -n2, `sh -c` receives them
    // as $0 and $1, so neither has to be quoted inside the script.
    QByteArray speakList;
    for (int i = 0; i < takeCount; ++i)
        speakList += QStringLiteral("%1/%2.wav").arg(spoken).arg(i).toUtf8() + '\0' +
                     words[i].toUtf8() + '\0';
    const QString speakFile = dir.filePath(QStringLiteral("speak.list"));
    WriteText(speakFile, speakList);
    QElapsedTimer timer;
    timer.start();
    QProcess speak;
    speak.setStandardInputFile(speakFile);
    speak.start(QStringLiteral("xargs"), {"-P" + QString::number(Jobs), "-0", "-n2", "sh", "-c",
                                          espeak + " -v ru -w \"$0\" \"$1\""});
    // The exit code is not looked at here; the loop below stops at the first take that has no
    // samples.
    speak.waitForFinished(-1);
    std::printf("espeak-ng: %d words in %.1f s\n", takeCount, timer.nsecsElapsed() / 1e9);

    // Each take at its own random gain, with its raw capture in the history
    // so that a re-clean can start from it.
    QRandomGenerator random(29);
    const TakeHistory history(takes);
    QStringList takeFiles;
    QByteArray loudnormList;
    for (int i = 0; i < takeCount; ++i) {
        QString error;
        TakeAudio audio = TakeReader::read(QStringLiteral("%1/%2.wav").arg(spoken).arg(i), &error);
        if (audio.samples.empty()) {
            std::fprintf(stderr, "espeak-ng gave no take %d: %s\n", i, qPrintable(error));
            return 1;
        }
        // The gain lies from -26 dB up to, but not including, -2 dB, a factor of about 0.05 to
        // 0.79. Even the loudest take is thus scaled down and cannot clip when written as 16 bit.
        // The generator's fixed seed gives take i the same gain in every run.
        const double gainDb = BaseGainDb + random.bounded(24.0) - 12.0;
        const auto factor = float(std::pow(10.0, gainDb / 20));
        for (float &sample : audio.samples)
            sample *= factor;
        const QString word = words[i];
        const QString take = takes + QLatin1Char('/') + word + QStringLiteral(".wav");
        const QString raw = dir.filePath(QStringLiteral("raw.wav"));
        const QString current = history.currentFolder(word);
        const WavFormat format{16, 1, audio.rate};
        // The take and its kept raw capture come from the same samples. raw.wav is one scratch
        // file, written anew for each take, so it must be kept and copied before the next round.
        // QFile::copy does not overwrite, so a repeated word would end the setup here.
        if (!SignalFiles::WriteWav(raw, format, audio.samples) || !QDir().mkpath(current) ||
            !RawCapture::Keep(raw, current, &error) || !QFile::copy(raw, take)) {
            std::fprintf(stderr, "setup failed: %s\n", qPrintable(error));
            return 1;
        }
        takeFiles << take;
        // Input and output of one loudnorm run, again as a NUL-separated pair. The outputs are
        // numbered, not named by word, so the list of results can be rebuilt from the index.
        loudnormList +=
            take.toUtf8() + '\0' + (reference + QStringLiteral("/%1.wav").arg(i)).toUtf8() + '\0';
    }
    const Spread before = SpreadOf(takeFiles);
    Print("before (random gains +-12 dB):", before);

    // The reference has to run before the re-clean, because it reads the very take files that
    // `lexivo reprocess` is given next. It writes to a folder of its own and leaves the takes as
    // they are. The time stays 0 without ffmpeg, which the last report tests.
    double loudnormSeconds = 0;
    Spread loudnorm;
    if (ffmpeg.isEmpty()) {
        std::printf("ffmpeg is not installed: no loudnorm reference in this run\n");
    } else {
        // One pass, dual mono as the step measures a mono take, back at the take's rate.
        const QString filter = QStringLiteral("loudnorm=I=%1:TP=-1:dual_mono=true").arg(TargetLufs);
        const QString listFile = dir.filePath(QStringLiteral("loudnorm.list"));
        WriteText(listFile, loudnormList);
        timer.restart();
        // loudnorm raises the rate to 192 kHz for its dynamic mode, hence the explicit -ar. A
        // failed run does not end the benchmark; it only marks the printed line.
        const bool ran = RunAll(listFile, {"-n2", "sh", "-c",
                                           ffmpeg + " -nostdin -loglevel error -i \"$0\" -af " +
                                               filter + " -ar 22050 -y \"$1\""});
        loudnormSeconds = timer.nsecsElapsed() / 1e9;
        QStringList outputs;
        for (int i = 0; i < takeCount; ++i)
            outputs << reference + QStringLiteral("/%1.wav").arg(i);
        loudnorm = SpreadOf(outputs);
        std::printf("xargs -P%d ffmpeg loudnorm: %.1f s%s\n", Jobs, loudnormSeconds,
                    ran ? "" : " (some runs failed)");
        Print("after ffmpeg loudnorm:", loudnorm);
    }

    const QString ini = dir.filePath(QStringLiteral("Lexivo.ini"));
    WriteText(ini, "[Improvements]\nLoudness=1\nLoudnessTarget=" + QByteArray::number(TargetLufs) +
                       "\n[Utilities]\nSOX=" + sox.toUtf8() + "\n");
    // The clock includes the start of the program, just as the reference's time includes the start
    // of xargs and its shells.
    timer.restart();
    QProcess reprocess;
    reprocess.start(lexivo, {QStringLiteral("reprocess"), QStringLiteral("--settings"), ini,
                             QStringLiteral("--jobs"), QString::number(Jobs), takes});
    reprocess.waitForFinished(-1);
    const double lexivoSeconds = timer.nsecsElapsed() / 1e9;
    const QByteArray said = reprocess.readAllStandardOutput();
    // Takes the output to be one line per held take plus one other line: four lines mean three
    // held takes. No output at all gives -1, which is printed as 0.
    const int held = int(said.count('\n')) - 1;
    std::printf("lexivo reprocess, loudness step: %.1f s (exit %d), %d takes held at the peak "
                "limit\n",
                lexivoSeconds, reprocess.exitCode(), std::max(0, held));
    const Spread after = SpreadOf(takeFiles);
    Print("after the loudness step:", after);
    std::printf("spread after / before: %.3f (goal: std dev at most 0.5 LU); highest true peak "
                "%.2f dBTP (goal at most -1)\n",
                after.deviation / before.deviation, after.highestTruePeak);
    // Without the reference there is neither a time nor a spread to divide by.
    if (loudnormSeconds > 0)
        std::printf("time lexivo / loudnorm: %.2fx (goal at most 1x); spread lexivo / loudnorm: "
                    "%.2f\n",
                    lexivoSeconds / loudnormSeconds, after.deviation / loudnorm.deviation);
    return 0;
}
