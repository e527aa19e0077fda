// Times each batch export on a folder of one-second takes, and beside it a plain
// shell loop that calls sox once per take on the same takes.
//   bench_export [TAKES]   (default 2049)

#include "ExportCommandLine.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <vector>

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

double TimeExport(const QStringList &arguments, int *status)
{
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    QElapsedTimer timer;
    timer.start();
    *status = RunExportCommandLine(arguments, out, err, false);
    const double seconds = timer.elapsed() / 1000.0;
    if (*status != 0)
        std::fprintf(stderr, "%s\n", err.data().right(2000).constData());
    return seconds;
}

double TimeShellLoop(const QString &takes, const QString &out, const QString &options,
                     const QString &extension)
{
    const QString script = QStringLiteral("cd \"$1\" && for f in *.wav; do sox \"$f\" %1 "
                                          "\"$2/${f%.wav}%2\" 2>/dev/null || exit 1; done")
                               .arg(options, extension);
    QElapsedTimer timer;
    timer.start();
    const int status = QProcess::execute(
        QStringLiteral("bash"), {QStringLiteral("-c"), script, QStringLiteral("loop"), takes, out});
    const double seconds = timer.elapsed() / 1000.0;
    return status == 0 ? seconds : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2049;
    QTextStream report(stdout);
    if (count <= 0 || QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty()) {
        report << "usage: bench_export [TAKES]; sox must be on PATH\n";
        return 2;
    }
    QTemporaryDir work;
    const QString takes = work.filePath(QStringLiteral("takes"));
    QDir().mkpath(takes);
    if (!WriteTakes(takes, count)) {
        report << "cannot write the takes\n";
        return 1;
    }
    report << "Takes: " << count << " one-second 16-bit mono WAV files at 44100 Hz\n";
    report.flush();

    struct Case {
        QString name;
        QStringList arguments;
        QString loopOptions;
        QString loopExtension;
    };
    const QString options = QStringLiteral(" --bits 16 --channels 1 --rate 44100");
    const QList<Case> cases = {
        {"convert --format ogg",
         {"convert", "--format", "ogg", takes, work.filePath("ogg")},
         options + " -C 3",
         ".ogg"},
        {"convert --format mp3",
         {"convert", "--format", "mp3", takes, work.filePath("mp3")},
         options + " -C 128.50",
         ".mp3"},
        {"merge (wav)", {"merge", takes, work.filePath("merged/all.wav")}, QString(), QString()},
        {"merge (mp3)", {"merge", takes, work.filePath("merged/all.mp3")}, QString(), QString()},
        {"db --type wav",
         {"db", "--type", "wav", takes, work.filePath("db/wav.db")},
         options,
         ".wav"},
        {"db --type ogg",
         {"db", "--type", "ogg", takes, work.filePath("db/ogg.db")},
         QString(),
         QString()},
    };
    QDir().mkpath(work.filePath("merged"));
    QDir().mkpath(work.filePath("db"));
    for (const Case &test : cases) {
        int status = 0;
        const double seconds = TimeExport(test.arguments, &status);
        report << QStringLiteral("%1  lexivo export: %2 s (exit %3)")
                      .arg(test.name, -22)
                      .arg(seconds, 0, 'f', 1)
                      .arg(status);
        if (!test.loopOptions.isEmpty()) {
            const QString loopOut = work.filePath("loop");
            QDir(loopOut).removeRecursively();
            QDir().mkpath(loopOut);
            const double loop = TimeShellLoop(takes, loopOut, test.loopOptions, test.loopExtension);
            report << QStringLiteral(";  shell loop of sox: %1 s").arg(loop, 0, 'f', 1);
        }
        report << "\n";
        report.flush();
    }
    return 0;
}
