// `lexivo reprocess` on 2,049 takes (or as many as the first argument says) with a four-effect
// chain (silence trim, normalisation, tempo, pitch) against the same SoX commands run by `xargs
// -P$(nproc)`, one shell script per take, in the same run.
#include "ProcessingChain.h"
#include "RawCapture.h"
#include "ReprocessTakes.h"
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
    RecordingSettings settings;
    settings.deleteSilence = true;
    settings.normalize = true;
    settings.tempo = {true, {2, -10, 10}};
    settings.pitch = {true, {1, -10, 10}};
    const QString rawWav = dir.filePath(QStringLiteral("raw.wav"));
    SignalFiles::WriteWav(rawWav, Format, SignalFiles::ToneBetweenSilence(Format, 0.4, 0.6, 0.5));
    ReprocessTakes made;
    QString error;
    if (!MakeReprocessTakes(dir.path(), rawWav, takeCount, settings, sox, &made, &error)) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(error));
        return 1;
    }
    const QString &takes = made.folder;
    const TakeHistory history(takes);
    const QString ini = dir.filePath(QStringLiteral("Lexivo.ini"));
    WriteText(ini, "[Improvements]\n");
    const int cores = QThread::idealThreadCount();

    QElapsedTimer timer;
    timer.start();
    QProcess reference;
    reference.setStandardInputFile(made.list);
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
    QFile used(history.currentFolder(ReprocessTakes::Word(0)) + QLatin1Char('/') +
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
