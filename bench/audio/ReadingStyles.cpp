/*
 * Simulates hands-free sittings faster than real time, with no sound device: the only clock is the
 * count of frames fed. Make() prepares the spoken words, the noise and the coughs once, and read()
 * can then play any number of styles from them. In read(), Speaker chooses the next sound, the
 * sound is mixed with noise and fed in blocks to a SittingController, and the controller's signals
 * mark where takes begin and end. A refusal flows back to Speaker, which returns to the word
 * shown. At the end the takes are laid over the true positions of the sounds.
 */
#include "ReadingStyles.h"

#include "SittingController.h"
#include "SpokenFeed.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <random>

namespace lexivo
{

namespace
{

constexpr double LeadSeconds = 1.0;
constexpr int PauseMs = 700; // the sitting's default pause
const QStringList FirstTime{"-v", "ru"};
// Another speed and pitch, so that a repeated word is not a copy of the first saying's samples.
const QStringList AgainSlower{"-v", "ru", "-s", "140", "-p", "60"};

// Three coughs: bursts of rough noise, sharp at the start and dying away.
std::vector<float> CoughFit(int rate, float level)
{
    // A fixed seed gives the same coughs on each run, which keeps the figures comparable.
    std::mt19937 random(11);
    std::normal_distribution<float> noise(0, 1);
    std::vector<float> fit;
    float low = 0;
    for (int cough = 0; cough < 3; ++cough) {
        for (int i = 0; i < rate / 4; ++i) {
            const double t = double(i) / rate;
            // Rises over 15 ms and decays with a time constant of 80 ms: about 0.83 at the peak,
            // 0.04 when the quarter second is over.
            const double envelope = std::min(1.0, t / 0.015) * std::exp(-t / 0.08);
            // A simple low-pass takes the hiss out of the white noise; the factor 3 below makes up
            // for level lost to it.
            low += 0.3f * (noise(random) - low);
            fit.push_back(float(level * envelope) * low * 3);
        }
        // No gap after the last cough, so a fit lasts 3 x 0.25 + 2 x 0.15 = 1.05 s.
        if (cough < 2)
            fit.resize(fit.size() + size_t(rate * 0.15), 0.0f);
    }
    return fit;
}

// The mean square of the samples; 0 for no samples, which avoids a division by zero.
double Power(const std::vector<float> &samples)
{
    double sum = 0;
    for (const float v : samples)
        sum += double(v) * v;
    return samples.empty() ? 0 : sum / double(samples.size());
}

// Where a sound really lies in the feed, in frames, with the end exclusive.
struct Sound {
    int word; // -1 for a cough
    qint64 start;
    qint64 end;
};

// What the controller cut out, on the same frame count as Sound; the end is -1 while the take is
// open.
struct Take {
    int word;
    qint64 start;
    qint64 end;
};

// What the speaker says next and when, deciding at the end of each pause.
class Speaker
{
public:
    Speaker(const ReadingStyle &style, int words) : m_style(style), m_words(words) {}
    bool done() const { return m_next >= m_words && !m_sayAgain; }
    // The next sound: a word, said again or for the first time, or a cough.
    struct Line {
        int word;
        bool again;
        bool cough;
    };
    Line next(bool refused, int shownWord)
    {
        if (m_coughNext) {
            m_coughNext = false;
            return {-1, false, true};
        }
        if (refused) {
            // Back to the word the screen shows, as a person would.
            m_next = shownWord;
            // A planned repeat is dropped, because it is found as m_next - 1 and m_next has just
            // been moved.
            m_sayAgain = false;
        }
        if (m_sayAgain) {
            m_sayAgain = false;
            // m_next already points past the word last said.
            return {m_next - 1, true, false};
        }
        const int word = m_next++;
        // Picks words 5, 15, 25 and so on. The two lists below let each of them cause one repeat
        // and one fit of coughs, even when a refusal makes the speaker read the word again. With
        // both habits on, word 5 is followed by the cough and then by its repeat.
        const bool tenth = word % 10 == 5;
        m_sayAgain = m_style.someWordsTwice && tenth && !m_repeated.contains(word);
        if (m_sayAgain)
            m_repeated << word;
        m_coughNext = m_style.coughs && tenth && !m_coughed.contains(word);
        if (m_coughNext)
            m_coughed << word;
        return {word, false, false};
    }

private:
    const ReadingStyle &m_style;
    int m_words;
    int m_next = 0;
    bool m_sayAgain = false;
    bool m_coughNext = false;
    QList<int> m_repeated;
    QList<int> m_coughed;
};

} // namespace

std::optional<ReadingBench> ReadingBench::Make(const QStringList &words, double snrDb,
                                               QString *error)
{
    ReadingBench bench;
    bench.m_words = words;
    double speech = 0;
    for (const QString &word : words) {
        const auto said = SpokenFeed::Say(word, FirstTime, &bench.m_rate, error);
        const auto again = SpokenFeed::Say(word, AgainSlower, &bench.m_rate, error);
        if (!said || !again)
            return std::nullopt;
        // A mean over words and not over samples, so a long word weighs no more than a short one.
        speech += Power(*said) / double(words.size());
        bench.m_said.push_back(*said);
        bench.m_again.push_back(*again);
    }
    auto noise = SpokenFeed::SoxNoise(QStringLiteral("pinknoise"), bench.m_rate, 20);
    if (noise.empty()) {
        *error = QStringLiteral("sox made no noise");
        return std::nullopt;
    }
    // The ratio is one of powers and the gain one of amplitudes, hence the root. At 20 dB the
    // noise ends up with a hundredth of the speech's power.
    const double gain = std::sqrt(speech / std::pow(10.0, snrDb / 10) / Power(noise));
    for (float &v : noise)
        v *= float(gain);
    bench.m_noise = std::move(noise);
    bench.m_cough = CoughFit(bench.m_rate, float(std::sqrt(speech) * 2));
    return bench;
}

ReadingFigures ReadingBench::read(const ReadingStyle &style, bool catchRepeats) const
{
    const int words = int(m_words.size());
    SittingController controller(m_words, PauseMs);
    controller.setCatchRepeats(catchRepeats);
    std::vector<Sound> sounds;
    std::vector<Take> takes;
    std::optional<Take> open;
    std::vector<int> checks;
    qint64 fed = 0;
    qint64 lastStored = 0;
    bool refused = false;
    bool finished = false;
    ReadingFigures figures;
    const auto frames = [this](int ms) { return qint64(ms) * m_rate / 1000; };
    QObject::connect(&controller, &SittingController::takeStarted, [&](int word, int preRollMs) {
        // The signal comes while a block is being fed, when fed already stands at that block's
        // end. The take began earlier by the pre-roll: 200 ms at 22050 Hz is 4410 frames.
        open = Take{word, fed - frames(preRollMs), -1};
    });
    QObject::connect(&controller, &SittingController::takeEnded, [&](int word, int dropTailMs) {
        if (open)
            takes.push_back({word, open->start, fed - frames(dropTailMs)});
        open.reset();
        // Only noted here and answered after feed() has returned, so that the controller is not
        // called from within its own signal.
        checks.push_back(word);
    });
    QObject::connect(&controller, &SittingController::takeDiscarded, [&](int) {
        open.reset();
        ++figures.refused;
        refused = true;
    });
    QObject::connect(&controller, &SittingController::statusChanged, [&](const QString &text) {
        if (qEnvironmentVariableIsSet("LEXIVO_BENCH_TRACE"))
            std::printf("    %.2f s: %s\n", double(fed) / m_rate, qPrintable(text));
    });
    QObject::connect(&controller, &SittingController::finished, [&](const QString &summary) {
        finished = true;
        figures.summary = summary;
    });

    Speaker speaker(style, words);
    std::deque<float> track(size_t(LeadSeconds * m_rate), 0.0f);
    double nominal = LeadSeconds;
    for (const auto &said : m_said)
        nominal += double(said.size()) / m_rate + style.pauseSeconds;
    // Repeats, coughs and going back make a sitting longer than its nominal length; four times
    // that length stops one that would not finish.
    const qint64 limit = qint64(nominal * 4 * m_rate);
    const qint64 block = m_rate / 100;
    qint64 tail = -1; // after the last word: a little more room, then the record key
    controller.start(0, m_rate);
    while (!finished && fed < limit) {
        // The speaker is asked only when the last sound and its pause have been fed, so a refusal
        // during the pause still changes what is said next.
        if (track.empty() && tail < 0) {
            if (speaker.done()) {
                // Two more seconds of room noise let the last take end before the key is pressed.
                tail = fed + 2 * m_rate;
            } else {
                const Speaker::Line line = speaker.next(refused, controller.currentWord());
                refused = false;
                const auto &sound = line.cough   ? m_cough
                                    : line.again ? m_again[size_t(line.word)]
                                                 : m_said[size_t(line.word)];
                const qint64 start = fed + qint64(track.size());
                sounds.push_back({line.word, start, start + qint64(sound.size())});
                track.insert(track.end(), sound.begin(), sound.end());
                const double pause = line.cough ? 0.4 : style.pauseSeconds;
                track.insert(track.end(), size_t(pause * m_rate), 0.0f);
            }
        }
        if (tail >= 0 && fed >= tail) {
            controller.stopByKey();
            break;
        }
        InputBlock input;
        input.rate = m_rate;
        for (qint64 i = 0; i < block; ++i, ++fed) {
            float v = track.empty() ? 0.0f : track.front();
            if (!track.empty())
                track.pop_front();
            const bool louder = style.louderAtSeconds >= 0 && fed >= style.louderAtSeconds * m_rate;
            // The noise is repeated from its start when it runs out. 5.62 is 15 dB as an amplitude
            // factor, 10^(15/20).
            v += m_noise[size_t(fed) % m_noise.size()] * (louder ? 5.62f : 1.0f);
            // Replaces the mixed sample, noise included, as digital silence has no room in it.
            if (fed < style.silentFirstSeconds * m_rate)
                v = 0;
            input.samples.push_back(std::clamp(v, -1.0f, 1.0f));
        }
        controller.feed(input);
        for (const int word : checks) {
            // Each take passes its check here, so the refusals counted are the controller's own.
            controller.takeChecked(word, true, QString());
            lastStored = fed;
        }
        checks.clear();
    }
    for (const Take &take : takes) {
        std::vector<const Sound *> heard;
        // Any overlap counts: a take over frames 1000 to 2000 holds a sound starting at 1900, but
        // not one starting at 2000. A cough has word -1 and so matches no take.
        for (const Sound &sound : sounds)
            if (sound.start < take.end && sound.end > take.start)
                heard.push_back(&sound);
        if (heard.size() == 1 && heard.front()->word == take.word)
            ++figures.ownWord;
        else
            ++figures.misfiled;
    }
    figures.wordsDone = controller.currentWord();
    // Measured up to the last take stored, not to the end of the feed: 90 own words by 180 s make
    // 1800 an hour.
    figures.wordsPerHour =
        lastStored > 0 ? figures.ownWord * 3600.0 * m_rate / double(lastStored) : 0;
    figures.feedWordsPerHour = words * 3600.0 / nominal;
    return figures;
}

} // namespace lexivo
