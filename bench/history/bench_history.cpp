// The history's cost for a collection of 2,049 takes: the time to move a take
// into the history as a re-take replaces it, against a plain rename of the
// take (the least a replacement costs), and the disk the history takes
// (earlier takes and raw captures as FLAC) against the takes themselves.
#include "RawCapture.h"
#include "SignalFiles.h"
#include "TakeHistory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

using namespace lexivo;

namespace
{

const int Takes = 2049;
const WavFormat Format{16, 1, 44100};

// A syllable: a tone between quiet room noise, as a microphone gives it.
std::vector<float> Capture(double seconds)
{
    std::vector<float> samples = SignalFiles::ToneBetweenSilence(Format, 0.4, seconds, 0.5);
    for (float &sample : samples)
        sample += float(QRandomGenerator::global()->bounded(0.004) - 0.002);
    return samples;
}

qint64 FolderBytes(const QString &folder)
{
    qint64 total = 0;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files))
        total += file.size();
    return total;
}

// A work folder as the recorder leaves it: the cleaned take, the raw capture
// and the settings.
bool MakeCapture(const QString &folder, const std::vector<float> &raw,
                 const std::vector<float> &take)
{
    QString error;
    const QString rawWav = folder + QStringLiteral("/capture.wav");
    return QDir().mkpath(folder) && SignalFiles::WriteWav(rawWav, Format, raw) &&
           RawCapture::Keep(rawWav, folder, &error) && QFile::remove(rawWav) &&
           SignalFiles::WriteWav(folder + QStringLiteral("/new.wav"), Format, take);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString takes = dir.filePath(QStringLiteral("takes"));
    QDir().mkpath(takes);
    const std::vector<float> raw = Capture(0.6);
    const std::vector<float> take = SignalFiles::ToneBetweenSilence(Format, 0.05, 0.6, 0.9);
    TakeHistory history(takes);
    for (int i = 0; i < Takes; ++i) {
        const QString word = QStringLiteral("слог%1").arg(i);
        const QString work = dir.filePath(QStringLiteral("w%1").arg(i));
        QString version;
        QString error;
        if (!MakeCapture(work, raw, take) ||
            !history.store(word, work + QStringLiteral("/new.wav"), work, &version, &error)) {
            std::fprintf(stderr, "setup failed: %s\n", qPrintable(error));
            return 1;
        }
    }
    // The re-takes, prepared beforehand so that only the moves are timed.
    for (int i = 0; i < Takes; ++i)
        if (!MakeCapture(dir.filePath(QStringLiteral("r%1").arg(i)), raw, take))
            return 1;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Takes; ++i) {
        const QString work = dir.filePath(QStringLiteral("r%1").arg(i));
        QString version;
        QString error;
        if (!history.store(QStringLiteral("слог%1").arg(i), work + QStringLiteral("/new.wav"), work,
                           &version, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    const double historyMs = double(timer.nsecsElapsed()) / 1e6 / Takes;

    // The reference: the same number of takes renamed over one another.
    const QString plain = dir.filePath(QStringLiteral("plain"));
    QDir().mkpath(plain);
    for (int i = 0; i < Takes; ++i)
        SignalFiles::WriteWav(plain + QStringLiteral("/n%1.wav").arg(i), Format, take);
    timer.restart();
    for (int i = 0; i < Takes; ++i)
        ::rename(QFile::encodeName(plain + QStringLiteral("/n%1.wav").arg(i)).constData(),
                 QFile::encodeName(plain + QStringLiteral("/t%1.wav").arg(i % 7)).constData());
    const double renameMs = double(timer.nsecsElapsed()) / 1e6 / Takes;

    const qint64 takeBytes = FolderBytes(takes);
    const qint64 historyBytes = history.diskSize();
    std::printf("takes: %d, each %.2f s cleaned, %.2f s raw\n", Takes,
                double(take.size()) / Format.rate, double(raw.size()) / Format.rate);
    std::printf("move into history: %.3f ms per take (plain rename %.3f ms, ratio %.1fx; goal "
                "under 5 ms)\n",
                historyMs, renameMs, historyMs / renameMs);
    std::printf("disk: takes %.1f MB, history %.1f MB (earlier takes and raw FLAC of the present "
                "and earlier takes), ratio %.2fx\n",
                takeBytes / 1e6, historyBytes / 1e6, double(historyBytes) / double(takeBytes));
    return 0;
}
