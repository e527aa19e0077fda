// SoX in Lexivo's own workers (libsox) beside the shell references, every row
// measured in the same run, interleaved round by round, medians shown:
//   convert ogg / mp3       vs xargs -P<cores> sox of the same conversion
//   re-clean (5 SoX runs)   vs xargs -P<cores> of the same five sox commands
//                           (the re-clean of `lexivo reprocess`, run in this process)
//   db wav / ogg, ljspeech, .apkg   vs xargs -P<cores> sox to the same format
//   merge wav / mp3         vs one sox call joining every take (and encoding)
//   F2's SoX steps (5 runs on a 3 s take)   library vs the sox program
//   bench_libsox [TAKES] [ROUNDS] [ROWS]   (defaults 2049, 3 and every row; ROWS
//   keeps the rows whose names start with it, e.g. "merge")

#include "BenchReport.h"
#include "ExportCommandLine.h"
#include "ProcessRunner.h"
#include "ProcessingChain.h"
#include "ReprocessTakes.h"
#include "SignalFiles.h"
#include "TakeReprocessor.h"
#include "TakeUndoStack.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <functional>
#include <vector>

using namespace lexivo;

namespace
{

const WavFormat Format{16, 1, 44100};

double Seconds(const std::function<bool()> &run)
{
    QElapsedTimer timer;
    timer.start();
    const bool ok = run();
    return ok ? timer.nsecsElapsed() / 1e9 : -1;
}

bool Export(const QStringList &arguments)
{
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    if (RunExportCommandLine(arguments, out, err, false) == 0)
        return true;
    std::fprintf(stderr, "%s\n", err.data().right(2000).constData());
    return false;
}

bool Shell(const QString &script, const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("bash"),
                             QStringList{"-c", script, "bench"} + arguments) == 0;
}

// Every take of $1 converted into $2 with the options $3 and the extension $4, $5 at once.
const QString ParallelXargs =
    QStringLiteral("cd \"$1\" && printf '%s\\0' *.wav | xargs -0 -P \"$5\" -I{} "
                   "sh -c 'f=\"$1\"; exec sox \"$f\" $3 \"$2/${f%.wav}$4\" 2>/dev/null' x {} "
                   "\"$2\" \"$3\" \"$4\"");

void Fresh(const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

// The steps after F2 on one take: each step's output replaces its input.
bool CleanOnce(const RecordingSettings &settings, const RecorderPaths &paths, const QString &raw,
               const QString &folder)
{
    const QString take = folder + QStringLiteral("/temp.wav");
    const QString out = folder + QStringLiteral("/temp2.wav");
    QFile::remove(take);
    if (!QFile::copy(raw, take))
        return false;
    for (const ProcessingStep &step : ProcessingChain(settings, paths, take, out)) {
        if (!RunAndWait(step.command, folder).succeeded())
            return false;
        QFile::remove(take);
        QFile::rename(out, take);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2049;
    const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;
    const QString rows = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    // In the build tree the worker lies in libexec/lexivo beside bin/.
    if (qEnvironmentVariableIsEmpty("LEXIVO_SOX_WORKER"))
        qputenv("LEXIVO_SOX_WORKER",
                QFile::encodeName(QCoreApplication::applicationDirPath() +
                                  QStringLiteral("/../../libexec/lexivo/lexivo-sox-worker")));
    QTextStream report(stdout);
    if (count <= 0 || rounds <= 0 || sox.isEmpty()) {
        report << "usage: bench_libsox [TAKES] [ROUNDS]; sox on PATH\n";
        return 2;
    }
    QTemporaryDir work;
    RecordingSettings settings;
    settings.deleteSilence = settings.normalize = true;
    settings.tempo = {true, {2, -10, 10}};
    settings.pitch = {true, {1, -10, 10}};
    const QString raw = work.filePath(QStringLiteral("raw.wav"));
    SignalFiles::WriteWav(raw, Format, SignalFiles::ToneBetweenSilence(Format, 0.3, 0.7, 0.5));
    ReprocessTakes takes;
    QString error;
    if (!MakeReprocessTakes(work.path(), raw, count, settings, sox, &takes, &error)) {
        report << "cannot write the takes: " << error << "\n";
        return 1;
    }
    // The program the F2 rows compare with: the same sox, named by a link of its own.
    const QString soxProgram = work.filePath(QStringLiteral("sox-program"));
    QFile::link(sox, soxProgram);
    const QString raw3s = work.filePath(QStringLiteral("raw3s.wav"));
    SignalFiles::WriteWav(raw3s, Format, SignalFiles::ToneBetweenSilence(Format, 0.5, 2.0, 0.5));
    const QString f2 = work.filePath(QStringLiteral("f2"));
    QDir().mkpath(f2);
    const int f2Takes = 20;

    const QString cores = QString::number(QThread::idealThreadCount());
    const QString out = work.filePath(QStringLiteral("out"));
    const QString wav = QStringLiteral("--bits 16 --channels 1 --rate 44100");
    const QString lj = QStringLiteral("--bits 16 --channels 1 --rate 22050");
    const QString mono = QStringLiteral("--channels 1 --rate 44100");
    const auto xargs = [&](const QString &options, const QString &extension) {
        return [&, options, extension] {
            return Shell(ParallelXargs, {takes.folder, out, options, extension, cores});
        };
    };
    const auto exported = [&](QStringList arguments) {
        return [&, arguments] { return Export(arguments); };
    };
    // What `lexivo reprocess` runs, in this process: each round makes a new version.
    const auto reprocess = [&] {
        TakeUndoStack undo;
        TakeReprocessor reprocessor(settings, RecorderPaths{takes.folder, work.path(), sox}, undo);
        QEventLoop loop;
        QObject::connect(&reprocessor, &TakeReprocessor::finished, &loop, &QEventLoop::quit);
        reprocessor.start({});
        loop.exec();
        return reprocessor.summary().done == count;
    };
    const auto xargsSteps = [&] {
        // The scripts clean their own copies; each round starts from the raw ones.
        for (int i = 0; i < count; ++i) {
            QFile::remove(takes.scriptCopy(i));
            QFile::copy(raw, takes.scriptCopy(i));
        }
        QProcess run;
        run.setStandardInputFile(takes.list);
        run.start(QStringLiteral("xargs"),
                  {QStringLiteral("-P") + cores, QStringLiteral("-n1"), QStringLiteral("sh")});
        return run.waitForFinished(-1) && run.exitCode() == 0;
    };
    const auto f2Steps = [&](const QString &program) {
        return [&, program] {
            const RecorderPaths paths{f2, f2, program};
            for (int i = 0; i < f2Takes; ++i)
                if (!CleanOnce(settings, paths, raw3s, f2))
                    return false;
            return true;
        };
    };
    const QString dbPath = out + QStringLiteral("/s.db");
    const std::vector<std::pair<QString, std::function<bool()>>> runs = {
        {"convert ogg: lexivo", exported({"convert", "--format", "ogg", takes.folder, out})},
        {"convert ogg: xargs sox", xargs(wav + " -C 3", ".ogg")},
        {"convert mp3: lexivo", exported({"convert", "--format", "mp3", takes.folder, out})},
        {"convert mp3: xargs sox", xargs(wav + " -C 128.50", ".mp3")},
        {"re-clean: lexivo reprocess", reprocess},
        {"re-clean: xargs 5 sox runs", xargsSteps},
        {"db wav: lexivo", exported({"db", "--type", "wav", takes.folder, dbPath})},
        {"db wav: xargs sox", xargs(wav, ".wav")},
        {"db ogg: lexivo", exported({"db", "--type", "ogg", takes.folder, dbPath})},
        {"db ogg: xargs sox", xargs(wav + " -C 3", ".ogg")},
        {"ljspeech: lexivo",
         exported({"dataset", "--manifest", "ljspeech", "--force", takes.folder, out})},
        {"ljspeech: xargs sox", xargs(lj, ".wav")},
        {"apkg: lexivo",
         exported({"dataset", "--manifest", "anki", "--apkg", "--force", takes.folder, out})},
        {"apkg: xargs sox", xargs(mono + " -C 128.50", ".mp3")},
        {"merge wav: lexivo", exported({"merge", takes.folder, out + "/all.wav"})},
        {"merge wav: one sox join",
         [&] {
             return Shell("cd \"$1\" && sox *.wav \"$2/all.wav\"", {takes.folder, out});
         }},
        {"merge mp3: lexivo", exported({"merge", takes.folder, out + "/all.mp3"})},
        {"merge mp3: one sox join",
         [&] {
             return Shell("cd \"$1\" && sox *.wav $3 -C 128.50 \"$2/all.mp3\"",
                          {takes.folder, out, wav});
         }},
        {"F2 steps: library", f2Steps(sox)},
        {"F2 steps: sox program", f2Steps(soxProgram)},
    };
    report << "Takes: " << count << " one-second 16-bit mono WAV files at 44100 Hz; " << cores
           << " cores; F2 rows: " << f2Takes << " takes of 3 s, 5 SoX runs each; medians of "
           << rounds << " interleaved rounds\n";
    report.flush();
    BenchTimes times;
    for (int round = 0; round < rounds; ++round)
        for (const auto &[name, run] : runs) {
            if (!name.startsWith(rows))
                continue;
            Fresh(out);
            times[name].push_back(Seconds(run));
        }
    const auto line = [&](const QString &name, const QString &reference, const QString &goal) {
        if (!name.startsWith(rows))
            return;
        ReportRatio(report, times, name, reference, goal);
    };
    line("convert ogg: lexivo", "convert ogg: xargs sox", "<= 0.35");
    line("convert mp3: lexivo", "convert mp3: xargs sox", "<= 0.35");
    line("re-clean: lexivo reprocess", "re-clean: xargs 5 sox runs", "<= 0.3");
    line("db wav: lexivo", "db wav: xargs sox", "<= 0.35");
    line("db ogg: lexivo", "db ogg: xargs sox", "<= 0.35");
    line("ljspeech: lexivo", "ljspeech: xargs sox", "<= 0.35");
    line("apkg: lexivo", "apkg: xargs sox", "<= 0.35");
    line("merge wav: lexivo", "merge wav: one sox join", "<= 1.2");
    line("merge mp3: lexivo", "merge mp3: one sox join", "<= 1.1");
    line("F2 steps: library", "F2 steps: sox program", "<= 0.3");
    return 0;
}
