// Measures, against 2,049 takes named after the built-in list: marking the
// word list (the folder read included) against the time the folder read alone
// takes; the take check of 2,049 one-second takes, in process and as
// `lexivo check`, against reading the same files' bytes; and the review
// window over them: how long it takes to show its rows, and the longest the
// window's events wait while the figures come in, against the time measuring
// every take takes (which the window, when it measured before it opened, was
// frozen for). The files were just written, so they are read from the page
// cache.
#include "FakeSoundCapture.h"
#include "FakeSoundPlayback.h"
#include "FakeUserDialogs.h"
#include "ProgramSettings.h"
#include "RecordingSession.h"
#include "SignalFiles.h"
#include "TakeCheckCommandLine.h"
#include "TakeListing.h"
#include "TakeReviewModel.h"
#include "TakeReviewWindow.h"
#include "WordListMarks.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace lexivo;

namespace
{

QStringList BuiltInWords()
{
    QFile file(QStringLiteral(":/lexivo/syllables.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The best of several runs, in milliseconds: the least disturbed by the other
// work of the machine.
double BestMs(int runs, const std::function<void()> &work)
{
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

void BenchMarking(const QStringList &words, const QString &folder)
{
    double listingOnly = BestMs(9, [&] { ListTakes(folder); });
    QTemporaryDir home;
    ProgramSettings settings(home.path());
    FakeSoundCapture capture;
    FakeSoundPlayback playback;
    RecordingSession session(settings, capture, playback);
    session.replaceWords(words);
    WordListMarks marks(session);
    // Every item changes: the list opened, or the first read of a full folder.
    const double first = BestMs(1, [&] { marks.setTakes(folder, ListTakes(folder)); });
    const double again = BestMs(9, [&] { marks.setTakes(folder, ListTakes(folder)); });
    std::printf("Marking %lld words against %lld takes (folder read included):\n",
                static_cast<long long>(words.size()),
                static_cast<long long>(ListTakes(folder).size()));
    std::printf("  folder read alone (reference)  %7.2f ms\n", listingOnly);
    std::printf("  every mark new                 %7.2f ms = %5.2f x reference = %4.2f x the 50 ms "
                "budget\n",
                first, first / listingOnly, first / 50.0);
    std::printf("  marks unchanged (after a take) %7.2f ms = %5.2f x reference = %4.2f x the 50 ms "
                "budget\n",
                again, again / listingOnly, again / 50.0);
    std::printf("  %s\n", qPrintable(marks.progressText()));
}

void BenchCheck(const QStringList &words, const QString &folder)
{
    const WavFormat format{16, 1, 44100};
    const std::vector<float> samples = SignalFiles::ToneBetweenSilence(format, 0.25, 0.5, 0.5);
    for (const QString &word : words)
        SignalFiles::WriteWav(QDir(folder).filePath(word + QStringLiteral(".wav")), format,
                              samples);
    const QStringList takes = ListTakes(folder);
    qint64 bytes = 0;
    const double reading = BestMs(3, [&] {
        bytes = 0;
        for (const QString &take : takes) {
            QFile file(QDir(folder).filePath(take));
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll().size();
        }
    });
    int status = -1;
    const double inProcess = BestMs(3, [&] {
        QBuffer out, err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        status = RunTakeCheckCommandLine({folder}, out, err);
    });
    std::printf("Take check of %lld one-second takes (%.0f MB, mono 16-bit 44.1 kHz):\n",
                static_cast<long long>(takes.size()), double(bytes) / 1e6);
    std::printf("  reading the bytes (reference) %8.1f ms\n", reading);
    std::printf("  check in process              %8.1f ms = %5.2f x reference = %4.2f x the 2 s "
                "budget (exit %d)\n",
                inProcess, inProcess / reading, inProcess / 2000.0, status);
#ifdef LEXIVO_EXECUTABLE
    const double process = BestMs(3, [&] {
        QProcess check;
        check.start(QStringLiteral(LEXIVO_EXECUTABLE), {QStringLiteral("check"), folder});
        check.waitForFinished(-1);
        status = check.exitCode();
    });
    std::printf("  lexivo check as a process     %8.1f ms = %5.2f x reference = %4.2f x the 2 s "
                "budget (exit %d)\n",
                process, process / reading, process / 2000.0, status);
#endif
}

class NoCommands : public TakeReviewCommands
{
public:
    void playTake(const QString &) override {}
    bool deleteTake(const QString &, QString *) override { return true; }
    void recordWords(const QStringList &) override {}
};

void BenchReview(const QString &folder)
{
    NoCommands commands;
    FakeUserDialogs dialogs;
    TakeReviewWindow window(commands, dialogs);
    const auto *model = window.findChild<TakeReviewModel *>();
    QEventLoop loop;
    QObject::connect(model, &TakeReviewModel::measured, &loop, [&loop](int done, int total) {
        if (done == total)
            loop.quit();
    });
    // A timer that fires whenever the window's events run: the longest gap
    // between two firings is the longest the window was unresponsive.
    QTimer tick;
    QElapsedTimer sinceTick;
    double longestGapMs = 0;
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        longestGapMs = std::max(longestGapMs, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    QElapsedTimer timer;
    timer.start();
    window.load(folder);
    window.show();
    const double shown = double(timer.nsecsElapsed()) / 1e6;
    sinceTick.start();
    tick.start(0);
    loop.exec();
    tick.stop();
    const double measured = double(timer.nsecsElapsed()) / 1e6;
    std::printf("Review window over %d takes:\n", model->rowCount());
    std::printf("  every take measured (reference) %8.1f ms\n", measured);
    std::printf("  rows shown                      %8.1f ms = %5.3f x reference\n", shown,
                shown / measured);
    std::printf("  longest wait of its events      %8.1f ms = %5.3f x reference\n", longestGapMs,
                longestGapMs / measured);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList words = BuiltInWords();
    QTemporaryDir dir;
    for (const QString &word : words) {
        QFile take(dir.filePath(word + QStringLiteral(".wav")));
        if (take.open(QIODevice::WriteOnly))
            take.write(QByteArray(44, '\0'));
    }
    BenchMarking(words, dir.path());
    BenchCheck(words, dir.path());
    BenchReview(dir.path());
    return 0;
}
