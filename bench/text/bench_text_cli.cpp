// Times "lexivo text" as a shell runs it, side by side with the coreutils program
// that does the nearest job, in the same run: sort (LC_ALL=C sort), group (uniq -c),
// dedupe (uniq), words and syllables (tr -s). Each pair runs on a dictionary word
// list (hunspell-ru's, when installed, else a made-up one of the same size) and on
// 3.5 MB of made-up Russian prose; then on inputs 16 times as large, to show how the
// time grows. Peak memory is the largest resident set of Lexivo's runs, as
// /usr/bin/time reports it. First the start-up: `lexivo --version` and
// `lexivo text sort` of one line beside `sort` of that line.
// Usage: bench_text_cli [RUNS] [LEXIVO], LEXIVO another build's program to time.

#include "SampleTexts.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

using namespace lexivo;

namespace
{

const char *const Dictionary = "/usr/share/hunspell/ru_RU.dic";
const int Scale = 16;

struct Measure {
    double milliseconds = 0;
    double cpuMilliseconds = 0; // user and system time of the program and /usr/bin/time
    double peakMegabytes = 0;
};

double Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs a program under /usr/bin/time, which forks it from a process of its own
// small size: a child forked from this one would count this one's pages in its peak.
// Standard input comes from `input`, output goes to /dev/null.
Measure Run(const std::vector<QByteArray> &command, const QString &input, bool cLocale,
            const QString &report)
{
    const QByteArray reportPath = QFile::encodeName(report);
    std::vector<QByteArray> words{"/usr/bin/time", "-f", "%M", "-o", reportPath};
    words.insert(words.end(), command.begin(), command.end());
    std::vector<char *> argv;
    for (const QByteArray &word : words)
        argv.push_back(const_cast<char *>(word.constData()));
    argv.push_back(nullptr);
    const QByteArray inputPath = QFile::encodeName(input);
    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        const int in = open(inputPath.constData(), O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0)
            _exit(126);
        // Set here rather than through env(1), whose own start would count.
        if (cLocale)
            setenv("LC_ALL", "C", 1);
        dup2(in, 0);
        dup2(out, 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Measure measure;
    measure.milliseconds = Now() - start;
    measure.cpuMilliseconds = (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("%s failed", command.front().constData());
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no report from /usr/bin/time");
    measure.peakMegabytes = file.readAll().trimmed().toDouble() / 1024.0;
    return measure;
}

struct Pair {
    const char *command;
    std::vector<QByteArray> peer;
    bool peerInCLocale;
};

const char *const Separators = " \t\r\n.,;:!?\"()";

std::vector<Pair> Pairs()
{
    return {
        {"sort", {"sort"}, true},
        {"group", {"uniq", "-c"}, false},
        {"dedupe", {"uniq"}, false},
        {"words", {"tr", "-s", Separators, "\n"}, false},
        {"syllables", {"tr", "-s", Separators, "\n"}, false},
    };
}

struct Timing {
    Measure lexivo;
    Measure peer;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QByteArray Lexivo = LEXIVO_EXECUTABLE;

// Median times of `runs` paired runs, the larger peak memory of Lexivo's runs.
Timing Time(const std::vector<QByteArray> &lexivo, const Pair &pair, const QString &input, int runs,
            const QString &report)
{
    std::vector<double> ours;
    std::vector<double> theirs;
    std::vector<double> oursCpu;
    std::vector<double> theirsCpu;
    Timing timing;
    for (int i = 0; i < runs; ++i) {
        const Measure a = Run(lexivo, input, false, report);
        const Measure b = Run(pair.peer, input, pair.peerInCLocale, report);
        ours.push_back(a.milliseconds);
        theirs.push_back(b.milliseconds);
        oursCpu.push_back(a.cpuMilliseconds);
        theirsCpu.push_back(b.cpuMilliseconds);
        timing.lexivo.peakMegabytes = std::max(timing.lexivo.peakMegabytes, a.peakMegabytes);
        timing.peer.peakMegabytes = std::max(timing.peer.peakMegabytes, b.peakMegabytes);
    }
    timing.lexivo.milliseconds = Median(ours);
    timing.peer.milliseconds = Median(theirs);
    timing.lexivo.cpuMilliseconds = Median(oursCpu);
    timing.peer.cpuMilliseconds = Median(theirsCpu);
    return timing;
}

Timing Time(const Pair &pair, const QString &input, int runs, const QString &report)
{
    return Time({Lexivo, "text", pair.command}, pair, input, runs, report);
}

// Start-up and teardown, beside sort of the same one line.
void TimeStartUp(QTextStream &out, const QString &input, int runs, const QString &report)
{
    const Pair sort{"sort", {"sort"}, false};
    const std::vector<std::pair<const char *, std::vector<QByteArray>>> rows{
        {"lexivo --version", {Lexivo, "--version"}},
        {"lexivo text sort", {Lexivo, "text", "sort"}},
    };
    out << "start-up, one line: wall ms, sort's wall ms, ratio\n";
    for (const auto &[name, command] : rows) {
        const Timing t = Time(command, sort, input, runs, report);
        out << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(QLatin1String(name), -28)
                   .arg(t.lexivo.milliseconds, 8, 'f', 2)
                   .arg(t.peer.milliseconds, 8, 'f', 2)
                   .arg(t.lexivo.milliseconds / t.peer.milliseconds, 6, 'f', 2);
    }
    out.flush();
}

QByteArray DictionaryList()
{
    QFile file(QString::fromLatin1(Dictionary));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray list;
    file.readLine(); // the count of entries
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        const qsizetype flags = line.indexOf('/');
        list += flags < 0 ? line : line.left(flags) + '\n';
    }
    return list;
}

QString Write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

struct Input {
    QString name;
    QString path;
    double megabytes;
};

Input Make(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    return {name, Write(dir, name, bytes), double(bytes.size()) / (1024.0 * 1024.0)};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    if (argc > 2)
        Lexivo = argv[2];
    QTemporaryDir dir;
    QByteArray dictionary = DictionaryList();
    const bool real = !dictionary.isEmpty();
    if (!real)
        dictionary = SampleTexts::WordList();
    const std::vector<Input> inputs{
        Make(dir, real ? QStringLiteral("hunspell-ru") : QStringLiteral("word-list"), dictionary),
        Make(dir, QStringLiteral("prose"), SampleTexts::Prose()),
        Make(dir, QStringLiteral("made-up-list"), SampleTexts::WordList()),
        Make(dir, QStringLiteral("made-up-list-x16"), SampleTexts::WordList(146000 * Scale)),
        Make(dir, QStringLiteral("prose-x16"), SampleTexts::Prose(3500000LL * Scale)),
    };
    QTextStream out(stdout);
    const QString report = dir.filePath(QStringLiteral("time.txt"));
    TimeStartUp(out, Write(dir, QStringLiteral("one-line"), "слово\n"), std::max(runs, 21), report);
    const Timing empty =
        Time(Pairs().front(), Write(dir, QStringLiteral("empty"), QByteArray()), runs, report);
    out << "median of " << runs << " paired runs; peak = largest resident set of Lexivo's runs\n"
        << "empty input: lexivo " << empty.lexivo.milliseconds << " ms, "
        << empty.lexivo.peakMegabytes << " MB (the base); sort " << empty.peer.milliseconds
        << " ms\n";
    out << "wall: elapsed time; cpu: user and system time\n";
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11\n")
               .arg(QStringLiteral("input"), -17)
               .arg(QStringLiteral("command"), -10)
               .arg(QStringLiteral("wall ms"), 8)
               .arg(QStringLiteral("peer"), 8)
               .arg(QStringLiteral("ratio"), 6)
               .arg(QStringLiteral("cpu ms"), 8)
               .arg(QStringLiteral("peer"), 8)
               .arg(QStringLiteral("ratio"), 6)
               .arg(QStringLiteral("peak MB"), 8)
               .arg(QStringLiteral("peak/input"), 11)
               .arg(QStringLiteral("(peak-base)/input"), 18);
    std::vector<std::vector<Timing>> timings;
    for (const Input &input : inputs) {
        timings.emplace_back();
        for (const Pair &pair : Pairs()) {
            const Timing t = Time(pair, input.path, runs, report);
            timings.back().push_back(t);
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11\n")
                       .arg(input.name, -17)
                       .arg(QLatin1String(pair.command), -10)
                       .arg(t.lexivo.milliseconds, 8, 'f', 1)
                       .arg(t.peer.milliseconds, 8, 'f', 1)
                       .arg(t.lexivo.milliseconds / t.peer.milliseconds, 6, 'f', 2)
                       .arg(t.lexivo.cpuMilliseconds, 8, 'f', 1)
                       .arg(t.peer.cpuMilliseconds, 8, 'f', 1)
                       .arg(t.lexivo.cpuMilliseconds / t.peer.cpuMilliseconds, 6, 'f', 2)
                       .arg(t.lexivo.peakMegabytes, 8, 'f', 1)
                       .arg(t.lexivo.peakMegabytes / input.megabytes, 11, 'f', 2)
                       .arg((t.lexivo.peakMegabytes - empty.lexivo.peakMegabytes) / input.megabytes,
                            18, 'f', 2);
            out.flush();
        }
    }
    out << "\ngrowth of the time for " << Scale
        << "x the input: lexivo wall, peer wall, lexivo cpu, peer cpu\n";
    for (std::size_t small : {std::size_t(2), std::size_t(1)}) {
        const std::size_t large = small == 2 ? 3 : 4;
        for (std::size_t p = 0; p < Pairs().size(); ++p) {
            const Timing &a = timings[small][p];
            const Timing &b = timings[large][p];
            out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                       .arg(inputs[large].name, -17)
                       .arg(QLatin1String(Pairs()[p].command), -10)
                       .arg(b.lexivo.milliseconds / a.lexivo.milliseconds, 7, 'f', 1)
                       .arg(b.peer.milliseconds / a.peer.milliseconds, 7, 'f', 1)
                       .arg(b.lexivo.cpuMilliseconds / a.lexivo.cpuMilliseconds, 7, 'f', 1)
                       .arg(b.peer.cpuMilliseconds / a.peer.cpuMilliseconds, 7, 'f', 1);
        }
    }
    return 0;
}
