#pragma once

#include "SpokenFeed.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace lexivo
{

class MainWindow;

// A hands-free sitting in the real main window, driven only as a speaker
// drives it: a home folder whose settings file turns the mode on, the feed's
// words as the list, F2, the feed played into the test sound server's
// microphone; then the status bar and the takes folder are read. Run it with
// a QApplication, after SoundServer::Start().
class LiveSitting
{
public:
    struct Figures {
        int words = 0;
        double feedSeconds = 0;
        int takesStored = 0;
        double secondsToLastTake = 0; // from F2 to the last take stored
        bool namedInOrder = false;    // the n-th take stored is the n-th word's
        int takesHoldingTheirWord = 0;
        QStringList offLength; // the others: "word: taken s for spoken s"
        bool endedByItself = false;
        QString summary;            // the status bar's "Список записан: …"
        std::vector<double> gapsMs; // of the event loop, from F2 to the summary
        // The references: the same window open, its input running, no sitting;
        // and a loop on a thread of its own over the sitting's time.
        std::vector<double> idleGapsMs;
        std::vector<double> threadGapsMs;
        QStringList messages; // what boxes the window showed
    };

    // With `cleaning`, every take is trimmed and normalised: three SoX runs
    // that a sitting must not wait for.
    LiveSitting(const SpokenFeed &feed, bool cleaning);

    // nullopt, with the reason, when the sitting could not be run.
    std::optional<Figures> run(QString *error) const;

private:
    bool writeSettingsFile(const QString &home, QString *error) const;
    // Runs the event loop until done() holds or timeoutMs pass.
    template <typename Condition> static bool WaitFor(Condition done, int timeoutMs);
    static void RunEventLoop(int ms);
    static QString SittingSummary(const MainWindow &window);
    void readTakes(const QString &folder, qint64 pressedMs, Figures &figures) const;

    const SpokenFeed &m_feed;
    bool m_cleaning;
};

} // namespace lexivo
