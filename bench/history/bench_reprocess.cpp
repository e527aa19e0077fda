// `lexivo reprocess` on 2,049 takes (or as many as the first argument says) with a four-effect
// chain (silence trim, normalisation, tempo, pitch) against the same SoX commands run by `xargs
// -P$(nproc)`, one shell script per take, in the same run.
#include "ProcessingChain.h"
#include "RawCapture.h"
#include "SignalFiles.h"
#include "TakeHistory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

using namespace lexivo;

namespace
{

const WavFormat Format{16, 1, 44100};

QString Quoted(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
           QLatin1Char('\'');
}

// The script that cleans one take as the chain does: each step's output
// replaces its input.
QString Script(const RecordingSettings &settings, const RecorderPaths &paths, const QString &in)
{
    const QString out = in + QStringLiteral(".out.wav");
    QString script = QStringLiteral("set -e\n");
    for (const ProcessingStep &step : ProcessingChain(settings, paths, in, out)) {
        QStringList words{Quoted(step.command.program())};
        for (const QString &argument : step.command.arguments())
            words << Quoted(argument);
        script += words.join(QLatin1Char(' ')) + QStringLiteral("\nmv ") + Quoted(out) +
                  QLatin1Char(' ') + Quoted(in) + QLatin1Char('\n');
    }
    return script;
}

bool WriteText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // bench_reprocess [TAKES]: 2,049 takes unless told; a smaller run for a quick figure.
    const int takeCount = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 2049;
    // Each figure reaches a file as soon as it is known.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    const QString lexivo =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin/lexivo");
    QTemporaryDir dir;
    const QString takes = dir.filePath(QStringLiteral("takes"));
    const QString scripts = dir.filePath(QStringLiteral("scripts"));
    QDir().mkpath(takes);
    QDir().mkpath(scripts);
    RecordingSettings settings;
    settings.deleteSilence = true;
    settings.normalize = true;
    settings.tempo = {true, {2, -10, 10}};
    settings.pitch = {true, {1, -10, 10}};
    const RecorderPaths paths{takes, dir.path(), sox};
    const QString rawWav = dir.filePath(QStringLiteral("raw.wav"));
    SignalFiles::WriteWav(rawWav, Format, SignalFiles::ToneBetweenSilence(Format, 0.4, 0.6, 0.5));
    const TakeHistory history(takes);
    QString error;
    QStringList list;
    for (int i = 0; i < takeCount; ++i) {
        const QString word = QStringLiteral("слог%1").arg(i);
        const QString current = history.currentFolder(word);
        const QString copy = scripts + QStringLiteral("/%1.wav").arg(i);
        if (!QDir().mkpath(current) || !RawCapture::Keep(rawWav, current, &error) ||
            !QFile::copy(rawWav, takes + QLatin1Char('/') + word + QStringLiteral(".wav")) ||
            !QFile::copy(rawWav, copy) ||
            !WriteText(copy + QStringLiteral(".sh"), Script(settings, paths, copy).toUtf8())) {
            std::fprintf(stderr, "setup failed: %s\n", qPrintable(error));
            return 1;
        }
        list << copy + QStringLiteral(".sh");
    }
    const QString ini = dir.filePath(QStringLiteral("Lexivo.ini"));
    WriteText(ini, "[Improvements]\n");
    WriteText(dir.filePath(QStringLiteral("list.txt")), list.join(QLatin1Char('\n')).toUtf8());
    const int cores = QThread::idealThreadCount();

    QElapsedTimer timer;
    timer.start();
    QProcess reference;
    reference.setStandardInputFile(dir.filePath(QStringLiteral("list.txt")));
    reference.start(QStringLiteral("xargs"), {QStringLiteral("-P%1").arg(cores),
                                              QStringLiteral("-n1"), QStringLiteral("sh")});
    reference.waitForFinished(-1);
    const double xargsSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("xargs -P%d: %.1f s (exit %d)\n", cores, xargsSeconds, reference.exitCode());

    // The same four effects from a settings file, as a user writes it.
    WriteText(ini,
              "[Improvements]\nDeleteSilence=1\nNormalize=1\n[Effects]\nTempo=1\nTempoValue=" +
                  QByteArray::number(RateValue(settings.tempo.bar)) +
                  "\nPitch=1\nPitchValue=" + QByteArray::number(PitchValue(settings.pitch.bar)) +
                  "\n[Utilities]\nSOX=" + sox.toUtf8() + "\n");
    timer.restart();
    QProcess reprocess;
    reprocess.start(lexivo,
                    {QStringLiteral("reprocess"), QStringLiteral("--settings"), ini, takes});
    reprocess.waitForFinished(-1);
    const double lexivoSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("%s", reprocess.readAllStandardOutput().constData());
    QFile used(history.currentFolder(QStringLiteral("слог0")) + QLatin1Char('/') +
               RawCapture::SettingsName);
    const bool sameChain = used.open(QIODevice::ReadOnly) &&
                           used.readAll() == RawCapture::SettingsText(settings).toUtf8();
    std::printf("the same chain on both sides: %s\n", sameChain ? "yes" : "no");
    std::printf("re-clean of %d takes, 4 effects, %d cores: lexivo reprocess %.1f s (exit %d), "
                "xargs -P%d %.1f s (exit %d): ratio %.2fx (goal at most 1.1x)\n",
                takeCount, cores, lexivoSeconds, reprocess.exitCode(), cores, xargsSeconds,
                reference.exitCode(), lexivoSeconds / xargsSeconds);
    return 0;
}
