// Words spoken by espeak-ng with pauses of 1.0 s, mixed with pink noise at
// 30, 20 and 12 dB SNR, cut into takes by the calibrated detector of a
// hands-free sitting and by a fixed amplitude threshold (0.1 to start, below
// 0.05 for 0.3 s to stop). For each: the words that gave exactly one take
// holding them, and the speech each take cut from its word's start and end
// against the feed's known boundaries.

#include "SittingController.h"
#include "SpokenFeed.h"
#include "VoiceDetector.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace lexivo;

namespace
{

struct Take {
    qint64 start;
    qint64 end;
};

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

std::vector<Take> Calibrated(const SpokenFeed &feed)
{
    // Only the decisions: pre-roll and post-roll are what a sitting asks of
    // the capture around them.
    VoiceDetector detector(feed.rate, 700);
    std::vector<Take> takes;
    const size_t block = size_t(feed.rate / 100);
    for (size_t at = 0; at < feed.samples.size(); at += block) {
        const auto end = std::min(feed.samples.size(), at + block);
        for (const auto &event : detector.feed(
                 {feed.samples.begin() + qint64(at), feed.samples.begin() + qint64(end)})) {
            if (event.kind == VoiceDetector::Event::Kind::Started)
                takes.push_back(
                    {event.frame - feed.rate * SittingController::PreRollMs / 1000, -1});
            else if (!takes.empty())
                takes.back().end = event.frame + feed.rate * SittingController::PostRollMs / 1000;
        }
    }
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
        for (const Take &take : takes)
            if (take.start < word.end && take.end > word.start)
                overlapping.push_back(take);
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
        score.startCutMs.push_back(std::max<qint64>(0, take.start - word.start) * 1000.0 /
                                   feed.rate);
        score.endCutMs.push_back(std::max<qint64>(0, word.end - take.end) * 1000.0 / feed.rate);
    }
    return score;
}

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

int Within(const std::vector<double> &cuts, double ms)
{
    return int(std::count_if(cuts.begin(), cuts.end(), [ms](double cut) { return cut <= ms; }));
}

void Report(const char *name, const Score &score, size_t words)
{
    std::printf("  %-16s exactly one take: %3d/%zu; cut at start p99 %6.1f ms (%3d <= 10 ms), "
                "at end p99 %6.1f ms (%3d <= 10 ms)\n",
                name, score.exactlyOne, words, Percentile(score.startCutMs, 0.99),
                Within(score.startCutMs, 10), Percentile(score.endCutMs, 0.99),
                Within(score.endCutMs, 10));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString error;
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
    for (const double snr : {30.0, 20.0, 12.0}) {
        SpokenFeed feed = *clean;
        feed.addNoise(noise, snr);
        QElapsedTimer timer;
        timer.start();
        const auto takes = Calibrated(feed);
        const double detectMs = double(timer.nsecsElapsed()) / 1e6;
        std::printf("%.0f dB SNR (calibrated detector: %.3f ms per second of feed)\n", snr,
                    detectMs / seconds);
        Report("calibrated", Judge(feed, takes), feed.words.size());
        Report("fixed threshold", Judge(feed, FixedThreshold(feed)), feed.words.size());
    }
    return 0;
}
