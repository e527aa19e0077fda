/*
 * Records a feed in the running main window and judges what comes out. run() writes the settings
 * and the feed into a temporary home, opens the window, measures its event loop at rest, presses
 * F2, starts paplay and waits for the summary in the status bar. After that readTakes() compares
 * the stored files with the feed's word positions. All waits turn the event loop, because that
 * loop is both what drives the window and what StallProbe measures.
 */
#include "LiveSitting.h"

#include "FakeUserDialogs.h"
#include "MainWindow.h"
#include "ProgramSettings.h"
#include "QtSoundCapture.h"
#include "QtSoundPlayback.h"
#include "StallProbe.h"
#include "TakeReader.h"
#include "ThreadStallProbe.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace lexivo
{

namespace
{

// Time a sitting has after the feed has ended before it counts as stuck.
constexpr int GraceMs = 30000;
constexpr int IdleMs = 5000;

} // namespace

LiveSitting::LiveSitting(const SpokenFeed &feed, bool cleaning) : m_feed(feed), m_cleaning(cleaning)
{
}

bool LiveSitting::writeSettingsFile(const QString &home, QString *error) const
{
    QFile file(QDir(home).filePath(QStringLiteral("Lexivo.ini")));
    QByteArray text = "[Session]\nHandsFree=1\n";
    if (m_cleaning)
        text += "[Improvements]\nDeleteSilence=1\nNormalize=1\n";
    // flush() belongs to the test: write() may only fill the buffer, and a full disk would then
    // show up here.
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush())
        return true;
    *error = file.fileName() + QStringLiteral(": ") + file.errorString();
    return false;
}

template <typename Condition> bool LiveSitting::WaitFor(Condition done, int timeoutMs)
{
    if (done())
        return true;
    // Looked at from the event loop, never from a sleep, so that the loop
    // being measured runs as it would without the bench.
    QEventLoop loop;
    QTimer look;
    look.setInterval(StallProbe::IntervalMs);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    // The loop is the timer's context object, so a wait that ends early takes its pending timeout
    // with it.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    look.start();
    loop.exec();
    // Asked afresh, as the loop may have ended by the timeout and not by the condition.
    return done();
}

void LiveSitting::RunEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// An empty string means that no summary is shown yet; run() takes the first non-empty one as the
// end of the sitting.
QString LiveSitting::SittingSummary(const MainWindow &window)
{
    const QString news = window.statusText(StatusPanel::News);
    return news.startsWith(QStringLiteral("Список записан")) ? news : QString();
}

std::optional<LiveSitting::Figures> LiveSitting::run(QString *error) const
{
    QTemporaryDir home;
    const QString takes = QDir(home.path()).filePath(QStringLiteral("takes"));
    const QString feedPath = QDir(home.path()).filePath(QStringLiteral("feed.wav"));
    if (!home.isValid() || !QDir().mkpath(takes) || !m_feed.write(feedPath)) {
        *error = QStringLiteral("no folder for the sitting in ") + home.path();
        return std::nullopt;
    }
    // Must come before the settings object is made and readSettings() runs, or the window would
    // start without hands-free mode.
    if (!writeSettingsFile(home.path(), error))
        return std::nullopt;

    FakeUserDialogs dialogs;
    ProgramSettings settings(home.path());
    QtSoundCapture capture;
    QtSoundPlayback playback;
    // Built last from the four objects above, so it is destroyed first, while they still exist.
    MainWindow window(dialogs, settings, capture, playback, takes);
    // What the program does shortly after its start.
    window.readSettings();
    window.show();
    if (!QTest::qWaitForWindowActive(&window) ||
        !WaitFor([&] { return capture.inputRunning(); }, 10000)) {
        *error = QStringLiteral("the main window did not open its input");
        return std::nullopt;
    }
    QStringList words;
    for (const SpokenFeed::Word &word : m_feed.words)
        words << word.text;
    // The list gets the feed's order, which the check of namedInOrder in readTakes() relies on.
    window.replaceList(words);

    Figures figures;
    figures.words = int(words.size());
    figures.feedSeconds = double(m_feed.samples.size()) / m_feed.rate;
    StallProbe probe;
    probe.start();
    RunEventLoop(IdleMs);
    probe.stop();
    // Copied out now, since the probe's next start() clears its gaps.
    figures.idleGapsMs = probe.gapsMs();
    ThreadStallProbe machine;
    machine.start();
    probe.start();
    QTest::keyClick(&window, Qt::Key_F2);
    // Wall-clock time and not an elapsed timer, because readTakes() subtracts it from the files'
    // modification times.
    const qint64 pressedMs = QDateTime::currentMSecsSinceEpoch();
    QProcess speaker;
    speaker.start(QStringLiteral("paplay"), {feedPath});
    const auto ended = [&] { return !SittingSummary(window).isEmpty(); };
    // Ends the wait early when paplay cannot be started, instead of sitting out the whole feed.
    const auto unheard = [&] { return speaker.error() == QProcess::FailedToStart; };
    // A feed of 60 s is given 90 s. The second ended() tells a real end from a timeout or a
    // missing paplay.
    figures.endedByItself =
        WaitFor([&] { return ended() || unheard(); }, int(figures.feedSeconds * 1000) + GraceMs) &&
        ended();
    probe.stop();
    figures.threadGapsMs = machine.stop();
    if (unheard()) {
        *error = QStringLiteral("paplay did not start: ") + speaker.errorString();
        return std::nullopt;
    }
    // A stuck sitting gets F2 once more and 10 s to give its summary. The probes have stopped by
    // now, so this wait is not in the gaps, and endedByItself stays false.
    if (!figures.endedByItself) {
        QTest::keyClick(&window, Qt::Key_F2);
        WaitFor(ended, 10000);
    }
    figures.gapsMs = probe.gapsMs();
    figures.summary = SittingSummary(window);
    figures.messages = dialogs.messages;
    // The sitting can end before the player does, so paplay gets another 10 s. If it failed, the
    // figures would describe a feed that was only partly heard, and none are returned.
    if (!WaitFor([&] { return speaker.state() == QProcess::NotRunning; }, 10000) ||
        speaker.exitStatus() != QProcess::NormalExit || speaker.exitCode() != 0) {
        *error = QStringLiteral("paplay did not play the feed to its end: ") +
                 QString::fromLocal8Bit(speaker.readAllStandardError());
        return std::nullopt;
    }
    readTakes(takes, pressedMs, figures);
    return figures;
}

void LiveSitting::readTakes(const QString &folder, qint64 pressedMs, Figures &figures) const
{
    const auto wordOf = [this](const QFileInfo &file) {
        return std::find_if(m_feed.words.begin(), m_feed.words.end(), [&](const auto &word) {
            return word.text + QStringLiteral(".wav") == file.fileName();
        });
    };
    QFileInfoList stored;
    // Files not named after a word of the feed are left out, so the iterators looked up below can
    // be dereferenced.
    for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.wav")}, QDir::Files))
        if (wordOf(file) != m_feed.words.end())
            stored << file;
    // The modification time stands for the moment a take was stored.
    std::sort(stored.begin(), stored.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() < b.lastModified();
    });
    figures.takesStored = int(stored.size());
    figures.namedInOrder = true;
    for (int i = 0; i < stored.size(); ++i) {
        const auto word = wordOf(stored[i]);
        // A gap breaks the order too: with takes of words 0, 1 and 3 only, the third file is
        // compared with word 2 and the result stays false from there on.
        figures.namedInOrder = figures.namedInOrder && word == m_feed.words.begin() + i;
        QString readError;
        const double seconds = TakeReader::read(stored[i].filePath(), &readError).seconds();
        // For a word spoken for 0.6 s, a take passes when it is longer than 0.8 s and shorter than
        // 1.3 s.
        const double spoken = double(word->end - word->start) / m_feed.rate;
        // The word, 200 ms before it and 150 ms after, give or take the
        // input's blocks: no pause of the feed, no second word.
        if (readError.isEmpty() && seconds > spoken + 0.2 && seconds < spoken + 0.7)
            ++figures.takesHoldingTheirWord;
        else
            figures.offLength << QStringLiteral("%1: %2 s for %3 s spoken")
                                     .arg(word->text)
                                     .arg(seconds, 0, 'f', 2)
                                     .arg(spoken, 0, 'f', 2);
    }
    if (!stored.isEmpty())
        figures.secondsToLastTake =
            double(stored.last().lastModified().toMSecsSinceEpoch() - pressedMs) / 1000;
}

} // namespace lexivo
