// Times each batch export on a folder of one-second takes beside its reference,
// measured in the same run and interleaved with it, so that each figure is a
// ratio to something that ran on the same machine at the same moment:
//   convert   vs a serial shell loop of sox and vs xargs -P<cores> sox
//   merge     vs one sox call joining every take (and the work folder's peak
//             size vs the takes' size)
//   db wav    vs xargs -P<cores> sox converting to the same WAV format
//   db ogg    vs the convert export to OGG
//   bench_export [TAKES] [REPEATS]   (defaults 2049 and 3; medians are shown)

#include "BenchReport.h"
#include "ExportCommandLine.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <sndfile.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace lexivo;

namespace
{

bool WriteTakes(const QString &folder, int count)
{
    const int rate = 44100;
    std::vector<short> samples(rate);
    for (int take = 0; take < count; ++take) {
        const double frequency = 200.0 + take % 600;
        for (int i = 0; i < rate; ++i)
            samples[size_t(i)] = short(8000 * std::sin(2 * M_PI * frequency * i / rate));
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        const QString path =
            QDir(folder).filePath(QStringLiteral("слог%1.wav").arg(take, 4, 10, QLatin1Char('0')));
        SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
        if (!file)
            return false;
        sf_writef_short(file, samples.data(), rate);
        sf_close(file);
    }
    return true;
}

qint64 SizeOf(const QString &folder)
{
    qint64 size = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        size += files.fileInfo().size();
    }
    return size;
}

void Fresh(const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

// Seconds of one `lexivo export`, or -1 when it failed.
double TimeExport(const QStringList &arguments)
{
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    QElapsedTimer timer;
    timer.start();
    const int status = RunExportCommandLine(arguments, out, err, false);
    const double seconds = timer.elapsed() / 1000.0;
    if (status == 0)
        return seconds;
    std::fprintf(stderr, "%s\n", err.data().right(2000).constData());
    return -1;
}

// Seconds of a bash script run with the given arguments, or -1 when it failed.
double TimeShell(const QString &script, const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    const int status =
        QProcess::execute(QStringLiteral("bash"), QStringList{"-c", script, "bench"} + arguments);
    const double seconds = timer.elapsed() / 1000.0;
    return status == 0 ? seconds : -1;
}

// A shell loop converting every take of $1 into $2 with the options $3 and the extension $4.
const QString SerialLoop = QStringLiteral(
    "cd \"$1\" && for f in *.wav; do sox \"$f\" $3 \"$2/${f%.wav}$4\" 2>/dev/null || exit 1; done");
// The same with $5 processes at once.
const QString ParallelXargs =
    QStringLiteral("cd \"$1\" && printf '%s\\0' *.wav | xargs -0 -P \"$5\" -I{} "
                   "sh -c 'f=\"$1\"; exec sox \"$f\" $3 \"$2/${f%.wav}$4\" 2>/dev/null' x {} "
                   "\"$2\" \"$3\" \"$4\"");

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2049;
    const int repeats = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;
    QTextStream report(stdout);
    if (count <= 0 || repeats <= 0 ||
        QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty()) {
        report << "usage: bench_export [TAKES] [REPEATS]; sox must be on PATH\n";
        return 2;
    }
    QTemporaryDir work;
    // The exports' own work folders go into a folder of the benchmark's, to be measured.
    const QString systemTemp = work.filePath("tmp");
    QDir().mkpath(systemTemp);
    qputenv("TMPDIR", QFile::encodeName(systemTemp));
    const QString takes = work.filePath("takes");
    QDir().mkpath(takes);
    if (!WriteTakes(takes, count)) {
        report << "cannot write the takes\n";
        return 1;
    }
    const qint64 takesSize = SizeOf(takes);
    const QString cores = QString::number(QThread::idealThreadCount());
    report << "Takes: " << count << " one-second 16-bit mono WAV files at 44100 Hz, "
           << takesSize / 1e6 << " MB; " << cores << " cores; medians of " << repeats
           << " interleaved runs\n";
    report.flush();

    const QString out = work.filePath("out");
    const QString wav = QStringLiteral("--bits 16 --channels 1 --rate 44100");
    BenchTimes times;
    qint64 mergePeak = 0;
    // Each measurement runs into a fresh output folder.
    const std::vector<std::pair<QString, std::function<double()>>> runs = {
        {"convert ogg: lexivo",
         [&] {
             return TimeExport({"convert", "--format", "ogg", takes, out});
         }},
        {"convert ogg: serial sox loop",
         [&] {
             return TimeShell(SerialLoop, {takes, out, wav + " -C 3", ".ogg"});
         }},
        {"convert ogg: xargs -P sox",
         [&] {
             return TimeShell(ParallelXargs, {takes, out, wav + " -C 3", ".ogg", cores});
         }},
        {"convert mp3: lexivo",
         [&] {
             return TimeExport({"convert", "--format", "mp3", takes, out});
         }},
        {"convert mp3: serial sox loop",
         [&] {
             return TimeShell(SerialLoop, {takes, out, wav + " -C 128.50", ".mp3"});
         }},
        {"convert mp3: xargs -P sox",
         [&] {
             return TimeShell(ParallelXargs, {takes, out, wav + " -C 128.50", ".mp3", cores});
         }},
        {"merge wav: lexivo",
         [&] {
             QTimer sampler;
             QObject::connect(&sampler, &QTimer::timeout,
                              [&] { mergePeak = qMax(mergePeak, SizeOf(systemTemp)); });
             sampler.start(5);
             return TimeExport({"merge", takes, QDir(out).filePath("all.wav")});
         }},
        {"merge wav: one sox call",
         [&] {
             return TimeShell("cd \"$1\" && sox *.wav \"$2/all.wav\"", {takes, out});
         }},
        {"db wav: lexivo",
         [&] {
             return TimeExport({"db", "--type", "wav", takes, QDir(out).filePath("s.db")});
         }},
        {"db wav: xargs -P sox to wav",
         [&] {
             return TimeShell(ParallelXargs, {takes, out, wav, ".wav", cores});
         }},
        {"db ogg: lexivo",
         [&] {
             return TimeExport({"db", "--type", "ogg", takes, QDir(out).filePath("s.db")});
         }},
    };
    for (int round = 0; round < repeats; ++round)
        for (const auto &[name, run] : runs) {
            Fresh(out);
            times[name].push_back(run());
        }

    const auto line = [&](const QString &name, const QString &reference, const QString &goal) {
        ReportRatio(report, times, name, reference, goal);
    };
    line("convert ogg: lexivo", "convert ogg: serial sox loop", "<= 0.6");
    line("convert ogg: lexivo", "convert ogg: xargs -P sox", "<= 1.0");
    line("convert mp3: lexivo", "convert mp3: serial sox loop", "<= 0.6");
    line("convert mp3: lexivo", "convert mp3: xargs -P sox", "<= 1.0");
    line("merge wav: lexivo", "merge wav: one sox call", "<= 3");
    report << QStringLiteral(
                  "merge wav: work folder peak %1 MB vs takes %2 MB = %3x   (goal <= 2)\n")
                  .arg(mergePeak / 1e6, 0, 'f', 1)
                  .arg(takesSize / 1e6, 0, 'f', 1)
                  .arg(double(mergePeak) / double(takesSize), 0, 'f', 2);
    line("db wav: lexivo", "db wav: xargs -P sox to wav", "<= 1.1");
    line("db ogg: lexivo", "convert ogg: lexivo", "<= 1.1");
    return 0;
}
