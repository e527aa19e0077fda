// Times the dataset export beside the plain convert export of the same takes to
// the same format, alternating the two so that both meet the same load. Wall
// time shows what the user waits; processor time (Lexivo and its SoX runs) is
// the cost that a loaded machine does not blur.
// With "anki" it times the Anki package instead: the anki manifest with and
// without --apkg, the plain manifest being the reference.
//   bench_dataset [TAKES] [ROUNDS] [anki]   (defaults 2049 and 3)

#include "ExportCommandLine.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <sndfile.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace lexivo;

namespace
{

// One second of tone, copied under as many Cyrillic names: the cost of a take
// does not depend on its tone.
bool WriteTakes(const QString &folder, int count)
{
    const int rate = 44100;
    std::vector<short> samples(rate);
    for (int i = 0; i < rate; ++i)
        samples[size_t(i)] = short(8000 * std::sin(2 * M_PI * 440.0 * i / rate));
    const QString first = QDir(folder).filePath(QStringLiteral("first.wav.tmp"));
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(QFile::encodeName(first).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    sf_writef_short(file, samples.data(), rate);
    sf_close(file);
    for (int take = 0; take < count; ++take)
        if (!QFile::copy(first,
                         QDir(folder).filePath(
                             QStringLiteral("слог %1.wav").arg(take, 4, 10, QLatin1Char('0')))))
            return false;
    return QFile::remove(first);
}

// User and system time of this process and of its ended children (the SoX runs).
double CpuSeconds()
{
    double seconds = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        seconds += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return seconds;
}

struct Cost {
    double wall = -1;
    double cpu = -1;
};

Cost TimeExport(const QStringList &arguments)
{
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    QElapsedTimer timer;
    const double cpuBefore = CpuSeconds();
    timer.start();
    const int status = RunExportCommandLine(arguments, out, err, false);
    const Cost cost{timer.elapsed() / 1000.0, CpuSeconds() - cpuBefore};
    if (status != 0) {
        std::fprintf(stderr, "%s\n", err.data().right(2000).constData());
        return Cost();
    }
    return cost;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2049;
    const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;
    QTextStream report(stdout);
    if (count <= 0 || rounds <= 0 ||
        QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty()) {
        report << "usage: bench_dataset [TAKES] [ROUNDS] [anki]; sox must be on PATH\n";
        return 2;
    }
    QTemporaryDir work;
    const QString takes = work.filePath(QStringLiteral("takes"));
    QDir().mkpath(takes);
    if (!WriteTakes(takes, count)) {
        report << "cannot write the takes\n";
        return 1;
    }
    const bool anki = argc > 3 && QString::fromLocal8Bit(argv[3]) == QStringLiteral("anki");
    report << "Takes: " << count << " one-second 16-bit mono WAV files at 44100 Hz; "
           << (anki ? "MP3" : "OGG") << " out\n";
    report.flush();

    struct Case {
        QString name;
        QStringList options;
        std::vector<double> wall;
        std::vector<double> cpu;
    };
    std::vector<Case> cases = {
        {"convert --format ogg (reference)", {"convert", "--format", "ogg"}, {}, {}},
        {"dataset --manifest commons", {"dataset", "--manifest", "commons"}, {}, {}},
        {"dataset --manifest anki --format ogg",
         {"dataset", "--manifest", "anki", "--format", "ogg"},
         {},
         {}},
        {"dataset --manifest csv --format ogg",
         {"dataset", "--manifest", "csv", "--format", "ogg"},
         {},
         {}},
    };
    if (anki)
        cases = {{"dataset --manifest anki (reference)", {"dataset", "--manifest", "anki"}, {}, {}},
                 {"dataset --manifest anki --apkg",
                  {"dataset", "--manifest", "anki", "--apkg"},
                  {},
                  {}}};
    for (int round = 0; round < rounds; ++round)
        for (Case &test : cases) {
            const QString out = work.filePath(QStringLiteral("out"));
            QDir(out).removeRecursively();
            const Cost cost = TimeExport(test.options + QStringList{takes, out});
            if (cost.wall < 0)
                return 1;
            test.wall.push_back(cost.wall);
            test.cpu.push_back(cost.cpu);
            report << QStringLiteral("round %1  %2  wall %3 s  cpu %4 s\n")
                          .arg(round + 1)
                          .arg(test.name, -40)
                          .arg(cost.wall, 0, 'f', 2)
                          .arg(cost.cpu, 0, 'f', 2);
            report.flush();
        }
    const double wallReference = Median(cases.front().wall);
    const double cpuReference = Median(cases.front().cpu);
    for (const Case &test : cases)
        report << QStringLiteral("%1  median wall %2 s (ratio %3)  cpu %4 s (ratio %5)\n")
                      .arg(test.name, -40)
                      .arg(Median(test.wall), 0, 'f', 2)
                      .arg(Median(test.wall) / wallReference, 0, 'f', 3)
                      .arg(Median(test.cpu), 0, 'f', 2)
                      .arg(Median(test.cpu) / cpuReference, 0, 'f', 3);
    return 0;
}
