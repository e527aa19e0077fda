#pragma once

#include "SoundCapture.h"
#include "SpokenLikeness.h"
#include "VoiceDetector.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <optional>

namespace lexivo
{

// A hands-free sitting over a word list: it listens to the open input, starts
// the current word's take on the voice and ends it after a pause, then moves
// on and listens for the next word while the ended take is still being
// cleaned and checked. The checks come back in any order and are applied in
// word order: a refused take puts the list back on its word at once. A take
// that cannot be one word (a long stretch, several utterances with gaps that
// cannot be parted onto their words, or the word before said again) is thrown away at once and the
// list stays where it is, so no take is filed under a word it does not hold.
// The controller only decides; its owner records, stores and shows.
class SittingController : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Calibrating, Listening, Recording, Refused };

    // What a take keeps of the input around the word.
    static constexpr int PreRollMs = 200;
    static constexpr int PostRollMs = 150;
    // Far longer than any spoken word: a stretch of talk or of noise.
    static constexpr double LongestWordSeconds = 2.5;
    // Shorter than any spoken word: a click, a breath.
    static constexpr double ShortestWordSeconds = 0.15;
    // Utterances are parted into takes only while the input still holds
    // them (the capture keeps the last eight seconds).
    static constexpr int LongestPartedMs = 6000;
    static const QString PauseBetweenWords;

    SittingController(const QStringList &words, int pauseMs, QObject *parent = nullptr);

    // Where the list goes after a take of the given word: the next word by
    // default; a position past the list, or a negative one, ends the list.
    void setNextWord(std::function<int(int word)> next) { m_nextWord = std::move(next); }
    // Refuses a take that sounds like the take before it: the same word said again.
    void setCatchRepeats(bool catchRepeats) { m_catchRepeats = catchRepeats; }

    // Starts at the given word; the first half second of input sets the floor.
    void start(int word, int rate);
    void feed(const InputBlock &block);
    // The ended take of word was stored, or refused for the reason given.
    void takeChecked(int word, bool stored, const QString &refusal);
    // Back one word: a take being recorded is thrown away, and the next
    // utterance replaces the earlier word's take.
    void goBack();
    // Ends the sitting; a take being recorded is kept when keepTake.
    void stop(bool keepTake);
    // The record key ends the sitting: just after a word, that word's take
    // ends as a pause would end it and the list moves on; in the middle of a
    // word, the take is thrown away and the list stays on it.
    void stopByKey();

    State state() const { return m_state; }
    int currentWord() const { return m_word; }
    bool isRunning() const { return m_state != State::Idle; }

Q_SIGNALS:
    void stateChanged(SittingController::State state);
    void wordChanged(int word);
    void takeStarted(int word, int preRollMs);
    void takeEnded(int word, int dropTailMs);
    void takeDiscarded(int word);
    void statusChanged(const QString &text);
    void finished(const QString &summary);

private:
    void voiceStarted(qint64 frame);
    void voiceEnded(const VoiceDetector::Event &event);
    // The words that the utterances heard go to; none when they cannot be parted.
    std::vector<int> wordsFor(const VoiceDetector::Event &event) const;
    // Why what was heard cannot be the word; empty when it can.
    QString unlikeAWord(const VoiceDetector::Utterance &heard, int word, bool *repeat) const;
    SpokenLikeness::Features featuresOf(const VoiceDetector::Utterance &heard) const;
    void refuseHeard(int word, const QString &refusal, bool repeat);
    int msOf(qint64 frames) const;
    void hear(const std::vector<float> &samples);
    void applyResults();
    void refuse(int word, const QString &refusal);
    void moveTo(int word);
    void setState(State state);
    void listen();
    void finishIfDone();
    int msBehind(qint64 frame) const;

    QStringList m_words;
    int m_pauseMs;
    std::function<int(int)> m_nextWord = [](int word) { return word + 1; };
    int m_rate = 0;
    std::optional<VoiceDetector> m_detector;
    State m_state = State::Idle;
    int m_word = 0;
    int m_recordingWord = -1;
    std::deque<int> m_pending;                         // ended takes, in order
    std::map<int, std::pair<bool, QString>> m_results; // checks not applied yet
    QSet<int> m_stored;
    bool m_stopped = false;
    bool m_catchRepeats = false;
    // The input heard from m_heardFrom on: the word being said, and a little before.
    std::vector<float> m_heard;
    qint64 m_heardFrom = 0;
    qint64 m_takeStart = -1;
    SpokenLikeness::Features m_lastTake; // of the last take that was kept
    int m_lastTakeWord = -1;
    std::vector<double> m_takeSeconds; // of the takes kept
    int m_refused = 0;
    int m_repeats = 0;
};

} // namespace lexivo
