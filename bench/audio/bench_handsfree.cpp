// Words spoken by espeak-ng with pauses of 1.0 s, mixed with pink noise at
// 30, 20 and 12 dB SNR, cut into takes by the calibrated detector of a
// hands-free sitting, by WebRTC's voice detector with the same sitting rules
// around it, and by a fixed amplitude threshold (0.1 to start, below 0.05 for
// 0.3 s to stop). For each: the words that gave exactly one take holding them,
// and the speech each take cut from its word's start and end against the
// feed's known boundaries.
//
// Then, on the test sound server, a real sitting in the main window hears the
// 20 dB feed (its first --live-words words): its words per hour against the
// feed's own rate, the longest stall of the window's event loop, and the
// takes it stored.

#include "LiveSitting.h"
#include "ProgramSettings.h"
#include "ReadingStyles.h"
#include "RepeatPairs.h"
#include "SittingController.h"
#include "SoundServer.h"
#include "SpokenFeed.h"
#include "SpokenLikeness.h"
#include "StallProbe.h"
#include "VoiceDetector.h"
#ifdef LEXIVO_WEBRTC_VAD
#include "WebRtcVoiceDetector.h"
#endif

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <optional>

using namespace lexivo;

namespace
{

// The quiet that ends a word for both voice detectors. It has to stay below the 1.0 s pauses of
// the feed, or neighbouring words would run into one take.
constexpr int PauseMs = 700;

// Frames of the feed, from start up to but not including end. An end of -1 marks a take still open
// while the cutting loops run.
struct Take {
    qint64 start;
    qint64 end;
};

// Read by both the detector comparison and the reading styles. The default and the help text of
// --live-words name 100 words, so a change in the list's length has to be made there too.
const QStringList Words{
    "дом",    "кот",      "собака",  "привет", "мир",      "стол",    "вода",    "книга",
    "окно",   "дерево",   "солнце",  "машина", "город",    "река",    "небо",    "земля",
    "рука",   "голова",   "хлеб",    "молоко", "школа",    "улица",   "девочка", "мальчик",
    "работа", "праздник", "зима",    "весна",  "лето",     "осень",   "гора",    "море",
    "птица",  "рыба",     "цветок",  "трава",  "камень",   "огонь",   "ветер",   "снег",
    "дождь",  "звезда",   "луна",    "утро",   "вечер",    "ночь",    "день",    "неделя",
    "месяц",  "год",      "время",   "жизнь",  "друг",     "брат",    "сестра",  "мама",
    "папа",   "бабушка",  "дедушка", "семья",  "слово",    "язык",    "песня",   "музыка",
    "игра",   "мяч",      "кукла",   "лошадь", "корова",   "свинья",  "курица",  "утка",
    "волк",   "лиса",     "медведь", "заяц",   "ёж",       "белка",   "мышь",    "сыр",
    "масло",  "сахар",    "соль",    "чай",    "кофе",     "суп",     "каша",    "яблоко",
    "груша",  "слива",    "вишня",   "малина", "картошка", "морковь", "капуста", "лук",
    "чеснок", "огурец",   "помидор", "перец"};

// Only the decisions: pre-roll and post-roll are what a sitting asks of the
// capture around them.
template <typename Detector> std::vector<Take> Cut(Detector &detector, const SpokenFeed &feed)
{
    std::vector<Take> takes;
    // A hundredth of a second at a time, 160 frames at 16000 Hz for instance, so the detector gets
    // the feed in small pieces as from a capture. The last block may be shorter.
    const size_t block = size_t(feed.rate / 100);
    for (size_t at = 0; at < feed.samples.size(); at += block) {
        const auto end = std::min(feed.samples.size(), at + block);
        for (const auto &event : detector.feed(
                 {feed.samples.begin() + qint64(at), feed.samples.begin() + qint64(end)})) {
            // The pre-roll can put the start before frame 0 or inside the previous take. Nothing
            // indexes samples with it: Judge only compares positions.
            if (event.kind == VoiceDetector::Event::Kind::Started)
                takes.push_back(
                    {event.frame - feed.rate * SittingController::PreRollMs / 1000, -1});
            else if (!takes.empty())
                takes.back().end = event.frame + feed.rate * SittingController::PostRollMs / 1000;
        }
    }
    // The feed ended inside a word, so no Ended event came: the take runs to the last sample.
    if (!takes.empty() && takes.back().end < 0)
        takes.back().end = qint64(feed.samples.size());
    return takes;
}

std::vector<Take> FixedThreshold(const SpokenFeed &feed)
{
    std::vector<Take> takes;
    bool in = false;
    qint64 quiet = 0;
    const qint64 stopAfter = qint64(feed.rate * 0.3);
    for (qint64 i = 0; i < qint64(feed.samples.size()); ++i) {
        const float level = std::abs(feed.samples[size_t(i)]);
        if (!in && level >= 0.1f) {
            in = true;
            quiet = 0;
            takes.push_back({i, -1});
        } else if (in) {
            quiet = level < 0.05f ? quiet + 1 : 0;
            // The quiet must be unbroken. The take ends at the sample that completes it, so it
            // holds nearly the whole 0.3 s of quiet after the word.
            if (quiet >= stopAfter) {
                in = false;
                takes.back().end = i;
            }
        }
    }
    if (in)
        takes.back().end = qint64(feed.samples.size());
    return takes;
}

struct Timed {
    std::vector<Take> takes;
    double ms = 0;
};

// The time covers all of Cut, with its copying of blocks and listing of takes, not the detector's
// work alone. The detector keeps its state, so the caller passes a new one for each feed.
template <typename Detector> Timed TimedCut(Detector &detector, const SpokenFeed &feed)
{
    QElapsedTimer timer;
    timer.start();
    Timed timed;
    timed.takes = Cut(detector, feed);
    timed.ms = double(timer.nsecsElapsed()) / 1e6;
    return timed;
}

// The two lists get one entry for each word counted in exactlyOne. Words that were missed, split
// or merged leave no entry, so the cuts say nothing about them.
struct Score {
    int exactlyOne = 0;
    std::vector<double> startCutMs;
    std::vector<double> endCutMs;
};

Score Judge(const SpokenFeed &feed, const std::vector<Take> &takes)
{
    Score score;
    for (const auto &word : feed.words) {
        std::vector<Take> overlapping;
        // Touching is not overlapping: for a word from 1000 to 2000, a take from 900 to 1000 is
        // left out, while one from 900 to 1001 counts.
        for (const Take &take : takes)
            if (take.start < word.end && take.end > word.start)
                overlapping.push_back(take);
        // Drops both a word that no take touched and a word split over several takes.
        if (overlapping.size() != 1)
            continue;
        const Take &take = overlapping.front();
        // A take that also holds a neighbour is not the right word alone.
        const bool alone =
            std::none_of(feed.words.begin(), feed.words.end(), [&](const auto &other) {
                return &other != &word && take.start < other.end && take.end > other.start;
            });
        if (!alone)
            continue;
        ++score.exactlyOne;
        // Only lost speech counts, so a take that starts early gives 0. At 16000 Hz, a word at
        // frame 1000 with a take from frame 1160 has lost 160 frames, which is 10 ms.
        score.startCutMs.push_back(std::max<qint64>(0, take.start - word.start) * 1000.0 /
                                   feed.rate);
        score.endCutMs.push_back(std::max<qint64>(0, word.end - take.end) * 1000.0 / feed.rate);
    }
    return score;
}

// Picks a value from the sorted copy without interpolating: of 100 values, a share of 0.99 takes
// index 99, the largest. The std::min keeps a share of 1 inside the list. An empty list gives 0,
// so a 0 in a report can also mean that there was nothing to measure.
double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

// A count, not a share, and a cut of exactly ms is included. Words without a take of their own are
// not in the list and so lower the figure.
int Within(const std::vector<double> &cuts, double ms)
{
    return int(std::count_if(cuts.begin(), cuts.end(), [ms](double cut) { return cut <= ms; }));
}

// More words with exactly one take wins; then more word starts and ends that
// lost at most 10 ms.
const char *Better(const Score &calibrated, const Score &webRtc)
{
    // Pairs compare by their first member and look at the second only on a tie: 98 words with 150
    // good edges rank above 97 words with 194.
    const auto rank = [](const Score &score) {
        return std::make_pair(score.exactlyOne,
                              Within(score.startCutMs, 10) + Within(score.endCutMs, 10));
    };
    if (rank(calibrated) == rank(webRtc))
        return "neither";
    return rank(calibrated) > rank(webRtc) ? "calibrated" : "WebRTC";
}

// The percentiles cover only the words counted as exactly one take, so they must be read beside
// that count: a detector that loses the hard words can still show small cuts.
void Report(const char *name, const Score &score, size_t words)
{
    std::printf("  %-16s exactly one take: %3d/%zu; cut at start p99 %6.1f ms (%3d <= 10 ms), "
                "at end p99 %6.1f ms (%3d <= 10 ms)\n",
                name, score.exactlyOne, words, Percentile(score.startCutMs, 0.99),
                Within(score.startCutMs, 10), Percentile(score.endCutMs, 0.99),
                Within(score.endCutMs, 10));
}

#ifdef LEXIVO_WEBRTC_VAD
std::optional<Timed> WebRtcCut(const SpokenFeed &feed, QString *error)
{
    WebRtcVoiceDetector detector(feed.rate, PauseMs);
    // The error is read after the cut because a chunk can fail in the middle of the feed. One
    // failure anywhere discards the takes and the time together, so a partial cut is never scored.
    Timed cut = TimedCut(detector, feed);
    *error = detector.error();
    return error->isEmpty() ? std::optional<Timed>(cut) : std::nullopt;
}
#else
// Same signature as the real one, so CompareDetectors needs no condition of its own and prints
// this text in place of the WebRTC figures.
std::optional<Timed> WebRtcCut(const SpokenFeed &, QString *error)
{
    *error = QStringLiteral("not built: libwebrtc-audio-processing-dev was not installed");
    return std::nullopt;
}
#endif

// The same feed cut by each detector.
void CompareDetectors(const SpokenFeed &feed, double snr)
{
    const double seconds = double(feed.samples.size()) / feed.rate;
    // Each call builds new detectors, so nothing learnt at one noise level carries over to the
    // next.
    VoiceDetector calibrated(feed.rate, PauseMs);
    const Timed cut = TimedCut(calibrated, feed);
    QString webRtcProblem;
    const std::optional<Timed> webRtcCut = WebRtcCut(feed, &webRtcProblem);
    std::printf("%.0f dB SNR (calibrated detector: %.3f ms per second of feed", snr,
                cut.ms / seconds);
    if (webRtcCut)
        std::printf("; WebRTC: %.3f ms", webRtcCut->ms / seconds);
    std::printf(")\n");
    const Score calibratedScore = Judge(feed, cut.takes);
    Report("calibrated", calibratedScore, feed.words.size());
    // Without a WebRTC cut there is nothing to compare: the reason takes its row, and the verdict
    // line is left out.
    if (!webRtcCut) {
        std::printf("  %-16s %s\n", "WebRTC", qPrintable(webRtcProblem));
        Report("fixed threshold", Judge(feed, FixedThreshold(feed)), feed.words.size());
        return;
    }
    const Score webRtcScore = Judge(feed, webRtcCut->takes);
    Report("WebRTC", webRtcScore, feed.words.size());
    Report("fixed threshold", Judge(feed, FixedThreshold(feed)), feed.words.size());
    std::printf("  cuts better: %s\n", Better(calibratedScore, webRtcScore));
}

// The feed up to its n-th word and the pause after it.
SpokenFeed FirstWords(const SpokenFeed &feed, int n)
{
    // n must be at least 1, since the code below reads the word before index n; main calls this
    // only for a positive count. With n at or above the number of words the whole feed comes back,
    // which also keeps the index n valid below.
    SpokenFeed first = feed;
    if (n >= int(feed.words.size()))
        return first;
    first.words.resize(size_t(n));
    // Comes to the start of the first word left out: if the last kept word ends at frame 30000 and
    // the next starts at 46000, 46000 samples stay. The full pause is kept so that the last word
    // is followed by quiet like the others.
    first.samples.resize(size_t(first.words.back().end +
                                (feed.words[size_t(n)].start - feed.words[size_t(n) - 1].end)));
    return first;
}

void ReportLive(const SpokenFeed &feed, bool cleaning)
{
    if (const QString problem = SoundServer::Start();
        !problem.isEmpty() || QMediaDevices::defaultAudioInput().isNull()) {
        std::printf("Live sitting: no sound server (start it with scripts/start-sound-server.sh) "
                    "%s\n",
                    qPrintable(problem));
        return;
    }
    std::printf("Live sitting in the main window: %zu words at 20 dB SNR, %.0f s of feed, %s\n",
                feed.words.size(), double(feed.samples.size()) / feed.rate,
                cleaning ? "each take trimmed and normalised" : "the default SoX steps (none)");
    // Puts the heading out before the sitting runs, so it can be seen during the run and is not
    // lost if the process dies in it.
    std::fflush(stdout);
    QString error;
    const auto figures = LiveSitting(feed, cleaning).run(&error);
    if (!figures) {
        std::printf("  could not run: %s\n", qPrintable(error));
        return;
    }
    std::printf("  takes stored %d/%d, named in order: %s, %d as long as their word; %s%s\n",
                figures->takesStored, figures->words, figures->namedInOrder ? "yes" : "no",
                figures->takesHoldingTheirWord, qPrintable(figures->summary),
                figures->endedByItself ? "" : " (did not end by itself: F2 ended it)");
    const double feedRate = figures->words * 3600 / figures->feedSeconds;
    // Counts stored takes, so a lost take lowers the rate just as a delay does. With 100 words in
    // 160 s the feed runs at 2250 an hour; 97 takes stored in the same 160 s give 2182.5, which is
    // 0.970x. With no last take the rate is 0 instead of a division by zero.
    const double sittingRate = figures->secondsToLastTake > 0
                                   ? figures->takesStored * 3600 / figures->secondsToLastTake
                                   : 0;
    std::printf("  words per hour: sitting %.0f (%.1f s from F2 to the last take), feed %.0f: "
                "%.3fx (goal >= 0.97x)\n",
                sittingRate, figures->secondsToLastTake, feedRate, sittingRate / feedRate);
    // Trimmed takes are shorter than the word with its margins, by design.
    if (!cleaning && !figures->offLength.isEmpty())
        std::printf("  not as long as their word (+0.2 to 0.7 s): %s\n",
                    qPrintable(figures->offLength.join(QStringLiteral(", "))));
    // Even an undisturbed gap lasts one interval, so only the excess is a stall: were the interval
    // 10 ms, a gap of 62 ms would be a stall of 52 ms. Gaps shorter than the interval, and an
    // empty list, give 0.
    const auto stall = [](const std::vector<double> &gaps) {
        const double longest = gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
        return std::max(0.0, longest - StallProbe::IntervalMs);
    };
    const auto stalls = [](const std::vector<double> &gaps) {
        return std::count_if(gaps.begin(), gaps.end(),
                             [](double gap) { return gap - StallProbe::IntervalMs >= 50; });
    };
    std::printf("  event loop (a tick every %d ms): longest stall %.1f ms (goal < 50 ms), %td "
                "stalls of 50 ms or more, p99 of gaps %.1f ms, %zu ticks\n",
                StallProbe::IntervalMs, stall(figures->gapsMs), stalls(figures->gapsMs),
                Percentile(figures->gapsMs, 0.99), figures->gapsMs.size());
    // The length of the idle spell is not stored as such: the gaps between its ticks add up to it.
    std::printf("  the same window idle for %.0f s before F2: longest stall %.1f ms, p99 of gaps "
                "%.1f ms\n",
                std::accumulate(figures->idleGapsMs.begin(), figures->idleGapsMs.end(), 0.0) / 1000,
                stall(figures->idleGapsMs), Percentile(figures->idleGapsMs, 0.99));
    // The figures to hold against the window's own: long stalls here as well point to a busy
    // machine, while long stalls in the window alone point to work done on its event loop.
    std::printf("  a loop on a thread of its own over the sitting's time (the rest of the "
                "machine): longest stall %.1f ms, %td of 50 ms or more, p99 of gaps %.1f ms\n",
                stall(figures->threadGapsMs), stalls(figures->threadGapsMs),
                Percentile(figures->threadGapsMs, 0.99));
    for (const QString &message : figures->messages)
        std::printf("  the window showed a box: %s\n", qPrintable(message));
}

// Each reading style of the same 100 words at 20 dB SNR, with the sitting's
// default settings; the repeat check as the settings have it by default.
void ReportReadingStyles(bool catchRepeats)
{
    QString error;
    const auto bench = ReadingBench::Make(Words, 20, &error);
    if (!bench) {
        std::printf("Reading styles: %s\n", qPrintable(error));
        return;
    }
    std::printf("Reading styles: %lld words at 20 dB SNR, pause %d ms, repeat check %s; the "
                "speaker goes back to the word shown after a refusal\n",
                qlonglong(Words.size()), PauseMs, catchRepeats ? "on" : "off");
    std::printf("  %-40s %5s %9s %8s %11s %s\n", "style", "own", "misfiled", "refused",
                "words/hour", "vs feed (goal 0 misfiled; >= 0.97x at pauses >= 0.45 s)");
    // Filled by position, so a new field in the middle of ReadingStyle would shift these values.
    // As the row names show, the numbers are the pause, when the room gets louder (-1 where it
    // does not) and how long the microphone stays silent; the flags are repeated words and
    // coughing.
    const std::vector<ReadingStyle> styles{
        {"pauses of 1.0 s", 1.0},
        {"pauses of 0.6 s", 0.6},
        {"pauses of 0.45 s", 0.45},
        {"pauses of 0.3 s", 0.3},
        {"room 15 dB louder 10 s in", 1.0, 10.0},
        {"microphone silent for its first 0.5 s", 1.0, -1, 0.5},
        {"10 words said twice", 1.0, -1, 0, true},
        {"a coughing fit after 10 words", 1.0, -1, 0, false, true},
    };
    // Limits the run to the styles whose name starts with this text, case included: "pauses of 0"
    // runs three rows. A text that matches no name leaves the table empty.
    const QString only = qEnvironmentVariable("LEXIVO_BENCH_STYLE");
    for (const ReadingStyle &style : styles) {
        if (!only.isEmpty() && !style.name.startsWith(only))
            continue;
        const ReadingFigures figures = bench->read(style, catchRepeats);
        std::printf("  %-40s %5d %9d %8d %11.0f %.3fx\n", qPrintable(style.name), figures.ownWord,
                    figures.misfiled, figures.refused, figures.wordsPerHour,
                    figures.wordsPerHour / figures.feedWordsPerHour);
        // Each row goes out as soon as it is measured, so the finished ones survive an interrupted
        // run.
        std::fflush(stdout);
    }
}

// A percentage: 38 of 40 gives 95. The 100.0 comes first so that the division is not done in
// integers, and an empty whole gives 0.
double Share(int part, int whole)
{
    return whole > 0 ? 100.0 * part / whole : 0;
}

void ReportRepeats(int pairs)
{
    QString error;
    const auto figures = MeasureRepeats(pairs, &error);
    if (!figures) {
        std::printf("Repeats: %s\n", qPrintable(error));
        return;
    }
    // The shares are taken over the pairs the measurement reports, not over the number asked for.
    const int n = figures->pairs;
    std::printf("Repeats: %d adjacent pairs of the Russian hunspell dictionary, one espeak-ng "
                "voice a pair, two speeds\n",
                n);
    std::printf("  cepstra aligned in time (distance <= %.1f): repeats caught %.1f%% (goal >= "
                "95%%), distinct pairs refused %.1f%% (goal <= 1%%)\n",
                SpokenLikeness::SameWordDistance, Share(figures->caught, n),
                Share(figures->wronglyRefused, n));
    std::printf("  lengths alone (within 15%%): repeats caught %.1f%%, distinct pairs refused "
                "%.1f%%\n",
                Share(figures->caughtByLength, n), Share(figures->wronglyByLength, n));
    // Shows how much room SameWordDistance has. The catching goal is met when the p95 of repeats
    // is at or below it, the refusal goal when the p1 of distinct words is above it; if the two
    // ranges cross, no single limit meets both.
    std::printf("  distance of a repeat p50 %.2f p95 %.2f; of distinct words p1 %.2f p5 %.2f\n",
                Percentile(figures->sameDistances, 0.5), Percentile(figures->sameDistances, 0.95),
                Percentile(figures->otherDistances, 0.01),
                Percentile(figures->otherDistances, 0.05));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin when it is built. A
    // platform already set in the environment is kept, so the window can still be watched on a
    // real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption liveWords(
        "live-words", "Words of the live sitting (0 skips it; all 100 unless told).", "N", "100");
    parser.addOption(liveWords);
    const QCommandLineOption liveCleaning(
        "live-cleaning", "Trim silence and normalise every take of the live sitting.");
    parser.addOption(liveCleaning);
    const QCommandLineOption repeatPairs(
        "repeat-pairs", "Dictionary pairs for the repeat check (0 skips it).", "N", "1000");
    parser.addOption(repeatPairs);
    const QCommandLineOption noStyles("no-styles", "Skip the table of reading styles.");
    parser.addOption(noStyles);
    parser.process(app);
    bool ok = false;
    const int live = parser.value(liveWords).toInt(&ok);
    if (!ok || live < 0) {
        std::fprintf(stderr, "--live-words takes a number of words, 0 to %lld\n",
                     qlonglong(Words.size()));
        return 2;
    }

    // The styles and the repeats make their own speech and only print a line when they fail, so
    // the detector comparison still runs after them.
    if (!parser.isSet(noStyles))
        ReportReadingStyles(ProgramSettings().catchRepeats.value());
    if (const int pairs = parser.value(repeatPairs).toInt(); pairs > 0)
        ReportRepeats(pairs);

    QString error;
    // From here on a failure ends the program with 1, because both the comparison and the live
    // sitting are built on this feed and its noise.
    const auto clean = SpokenFeed::Make(Words, 1.0, 1.0, &error);
    if (!clean) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double seconds = double(clean->samples.size()) / clean->rate;
    const auto noise = SpokenFeed::SoxNoise(QStringLiteral("pinknoise"), clean->rate, 20);
    if (noise.empty()) {
        std::fprintf(stderr, "sox made no noise\n");
        return 1;
    }
    std::printf("%zu words, %.0f s of feed at %d Hz\n", clean->words.size(), seconds, clean->rate);
    std::optional<SpokenFeed> liveFeed;
    for (const double snr : {30.0, 20.0, 12.0}) {
        // Noise goes onto a new copy of the clean feed each time. Added to the same feed, it would
        // pile up and the later rounds would be noisier than their label says.
        SpokenFeed feed = *clean;
        feed.addNoise(noise, snr);
        CompareDetectors(feed, snr);
        // ReportLive below reads liveFeed without a check, so 20.0 must stay in the list above.
        // The exact comparison works because both are the same literal.
        if (snr == 20.0 && live > 0)
            liveFeed = FirstWords(feed, live);
    }
    if (live > 0)
        ReportLive(*liveFeed, parser.isSet(liveCleaning));
    // Qt Multimedia's PulseAudio backend can crash while it is torn down after
    // main returns: the figures are out, so the process ends here.
    std::fflush(stdout);
    // std::_Exit runs no destructors or exit handlers and may leave buffered output unwritten, so
    // both streams are flushed first. The status is 0 even when the live sitting could not run.
    std::fflush(stderr);
    std::_Exit(0);
}
