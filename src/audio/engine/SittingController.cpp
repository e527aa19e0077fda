#include "SittingController.h"

#include <algorithm>

namespace lexivo
{

namespace
{

// Sound kept before a word starts, for the repeat check's comparison.
constexpr double HeardBeforeSeconds = 0.5;
// A take the room's noise holds open is cut off here and refused.
constexpr double LongestHeardSeconds = 30;

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + qint64(values.size() / 2), values.end());
    return values[values.size() / 2];
}

} // namespace

const QString SittingController::PauseBetweenWords = QStringLiteral("Говорите с паузами");

SittingController::SittingController(const QStringList &words, int pauseMs, QObject *parent)
    : QObject(parent), m_words(words), m_pauseMs(pauseMs)
{
}

void SittingController::start(int word, int rate)
{
    m_rate = rate;
    m_detector.emplace(rate, m_pauseMs);
    m_pending.clear();
    m_results.clear();
    m_stored.clear();
    m_stopped = false;
    m_recordingWord = -1;
    m_heard.clear();
    m_heardFrom = 0;
    m_takeStart = -1;
    m_lastTake.clear();
    m_lastTakeWord = -1;
    m_takeSeconds.clear();
    m_refused = 0;
    m_repeats = 0;
    m_word = std::clamp(word, 0, std::max(0, int(m_words.size()) - 1));
    setState(State::Calibrating);
    Q_EMIT statusChanged(QStringLiteral("Тишина: слушаю шум комнаты"));
}

void SittingController::feed(const InputBlock &block)
{
    if (m_state == State::Idle || !m_detector || m_stopped)
        return;
    if (block.rate != m_rate) {
        start(m_word, block.rate);
        return;
    }
    hear(block.samples);
    for (const VoiceDetector::Event &event : m_detector->feed(block.samples)) {
        if (m_stopped)
            break;
        if (event.kind == VoiceDetector::Event::Kind::Started)
            voiceStarted(event.frame);
        else
            voiceEnded(event);
    }
    if (m_state == State::Calibrating && m_detector->calibrated())
        listen();
}

int SittingController::msOf(qint64 frames) const
{
    return m_rate > 0 ? int(frames * 1000 / m_rate) : 0;
}

int SittingController::msBehind(qint64 frame) const
{
    return m_rate > 0 ? int((m_detector->framesFed() - frame) * 1000 / m_rate) : 0;
}

// Keeps what the repeat check compares: the word being said, from a little
// before its start.
void SittingController::hear(const std::vector<float> &samples)
{
    m_heard.insert(m_heard.end(), samples.begin(), samples.end());
    const qint64 fed = m_heardFrom + qint64(m_heard.size());
    const qint64 keepFrom = m_takeStart >= 0
                                ? std::max(m_takeStart, fed - qint64(LongestHeardSeconds * m_rate))
                                : fed - qint64(HeardBeforeSeconds * m_rate);
    if (keepFrom > m_heardFrom) {
        const auto drop = std::min<qint64>(keepFrom - m_heardFrom, qint64(m_heard.size()));
        m_heard.erase(m_heard.begin(), m_heard.begin() + drop);
        m_heardFrom += drop;
    }
}

void SittingController::voiceStarted(qint64 frame)
{
    if (m_word >= m_words.size())
        return;
    m_takeStart = frame;
    m_recordingWord = m_word;
    setState(State::Recording);
    Q_EMIT takeStarted(m_word, PreRollMs + msBehind(frame));
}

SpokenLikeness::Features SittingController::featuresOf(const VoiceDetector::Utterance &heard) const
{
    const qint64 from = std::clamp(heard.start - m_heardFrom, qint64(0), qint64(m_heard.size()));
    const qint64 to = std::clamp(heard.end - m_heardFrom, from, qint64(m_heard.size()));
    return SpokenLikeness::Of(std::vector<float>(m_heard.begin() + from, m_heard.begin() + to),
                              m_rate);
}

QString SittingController::unlikeAWord(const VoiceDetector::Utterance &heard, int word,
                                       bool *repeat) const
{
    *repeat = false;
    const double seconds = double(heard.end - heard.start) / m_rate;
    if (seconds > std::max(LongestWordSeconds, 3 * Median(m_takeSeconds)))
        return PauseBetweenWords;
    // A word said again on purpose, after Backspace or a refusal, is no repeat.
    if (m_catchRepeats && m_lastTakeWord >= 0 && m_lastTakeWord != word &&
        SpokenLikeness::SameWord(featuresOf(heard), m_lastTake)) {
        *repeat = true;
        return QStringLiteral("Это было предыдущее слово; скажите: ") + m_words.value(word);
    }
    return {};
}

// Utterances parted by pauses go one to a word when each is plainly a word
// of its own: of a word's length, not the one before said again,
// with a word of the list for each, all still in the input's memory. A list
// entry of several words is said with pauses: its take stays whole.
std::vector<int> SittingController::wordsFor(const VoiceDetector::Event &event) const
{
    const int first = m_recordingWord;
    const auto &parts = event.utterances;
    if (parts.size() == 1 || m_words.value(first).contains(QLatin1Char(' ')))
        return {first};
    if (msBehind(parts.front().start) > LongestPartedMs)
        return {};
    std::vector<int> words{first};
    for (size_t i = 0; i < parts.size(); ++i) {
        const double seconds = double(parts[i].end - parts[i].start) / m_rate;
        if (seconds < ShortestWordSeconds || seconds > LongestWordSeconds)
            return {};
        if (i > 0) {
            const int next = m_nextWord(words.back());
            if (next < 0 || next >= m_words.size() || m_words.at(next).contains(QLatin1Char(' ')) ||
                (m_catchRepeats &&
                 SpokenLikeness::SameWord(featuresOf(parts[i]), featuresOf(parts[i - 1]))))
                return {};
            words.push_back(next);
        }
    }
    return words;
}

void SittingController::refuseHeard(int word, const QString &refusal, bool repeat)
{
    ++(repeat ? m_repeats : m_refused);
    Q_EMIT takeDiscarded(word);
    setState(State::Refused);
    Q_EMIT statusChanged(refusal);
}

void SittingController::voiceEnded(const VoiceDetector::Event &event)
{
    if (m_recordingWord < 0)
        return;
    const int word = m_recordingWord;
    const std::vector<int> words = wordsFor(event);
    m_recordingWord = -1;
    m_takeStart = -1;
    if (words.empty()) {
        refuseHeard(word, PauseBetweenWords, false);
        return;
    }
    // A whole take of a list entry of several words, or one utterance a word.
    std::vector<VoiceDetector::Utterance> heard = event.utterances;
    if (words.size() == 1 && heard.size() > 1)
        heard = {{heard.front().start, heard.back().end}};
    bool repeat = false;
    if (const QString refusal = unlikeAWord(heard.front(), word, &repeat); !refusal.isEmpty()) {
        refuseHeard(word, refusal, repeat);
        return;
    }
    for (size_t i = 0; i < words.size(); ++i) {
        // The takes after the first are cut afterwards from what the input
        // heard; neighbours' margins meet halfway in the pause between them.
        const qint64 before = i > 0 ? heard[i].start - heard[i - 1].end : qint64(m_rate);
        const qint64 after = i + 1 < heard.size() ? heard[i + 1].start - heard[i].end : m_rate;
        if (i > 0)
            Q_EMIT takeStarted(words[i],
                               std::min(PreRollMs, msOf(before / 2)) + msBehind(heard[i].start));
        m_lastTake = featuresOf(heard[i]);
        m_lastTakeWord = words[i];
        m_takeSeconds.push_back(double(heard[i].end - heard[i].start) / m_rate);
        m_pending.push_back(words[i]);
        // On to the next word first: a check that comes back at once, refusing
        // the take, then brings the list back.
        if (i + 1 == words.size()) {
            const int next = m_nextWord(words[i]);
            moveTo(next < 0 ? int(m_words.size()) : next);
            listen();
        }
        Q_EMIT takeEnded(
            words[i], std::max(0, msBehind(heard[i].end) - std::min(PostRollMs, msOf(after / 2))));
    }
}

void SittingController::takeChecked(int word, bool stored, const QString &refusal)
{
    if (std::find(m_pending.begin(), m_pending.end(), word) == m_pending.end())
        return;
    m_results[word] = {stored, refusal};
    applyResults();
}

// A result waits for those of the words ended before it.
void SittingController::applyResults()
{
    while (!m_pending.empty()) {
        const auto found = m_results.find(m_pending.front());
        if (found == m_results.end())
            return;
        const int word = found->first;
        const auto [stored, refusal] = found->second;
        m_results.erase(found);
        m_pending.pop_front();
        if (stored)
            m_stored.insert(word);
        else
            refuse(word, refusal);
    }
    finishIfDone();
}

void SittingController::refuse(int word, const QString &refusal)
{
    if (m_stopped)
        return;
    // The word being spoken now was meant for a later place in the list.
    if (m_recordingWord >= 0) {
        Q_EMIT takeDiscarded(m_recordingWord);
        m_recordingWord = -1;
    }
    ++m_refused;
    if (word == m_lastTakeWord)
        m_lastTakeWord = -1;
    moveTo(word);
    setState(State::Refused);
    Q_EMIT statusChanged(QStringLiteral("Повторите: ") + refusal);
}

void SittingController::goBack()
{
    if (m_state == State::Idle)
        return;
    if (m_recordingWord >= 0) {
        Q_EMIT takeDiscarded(m_recordingWord);
        m_recordingWord = -1;
        m_takeStart = -1;
    }
    moveTo(std::max(0, m_word - 1));
    listen();
}

void SittingController::stop(bool keepTake)
{
    if (m_state == State::Idle)
        return;
    if (m_recordingWord >= 0) {
        const int word = m_recordingWord;
        m_recordingWord = -1;
        m_takeStart = -1;
        if (keepTake) {
            m_pending.push_back(word);
            const int next = m_nextWord(word);
            moveTo(next < 0 ? int(m_words.size()) : next);
            Q_EMIT takeEnded(word, 0);
        } else {
            Q_EMIT takeDiscarded(word);
        }
    }
    m_stopped = true;
    finishIfDone();
}

void SittingController::stopByKey()
{
    if (m_state == State::Idle)
        return;
    // The word's sound has stopped when the detector has heard its pause begin.
    if (m_recordingWord >= 0 && m_detector->quietFor(2 * VoiceDetector::AttackMs))
        voiceEnded(*m_detector->endWord());
    stop(false);
}

void SittingController::moveTo(int word)
{
    m_word = word;
    if (word < m_words.size())
        Q_EMIT wordChanged(word);
}

void SittingController::listen()
{
    if (m_word >= m_words.size()) {
        // The last take is still being checked: no word to listen for.
        setState(State::Listening);
        finishIfDone();
        return;
    }
    if (m_state == State::Calibrating && !m_detector->calibrated())
        return;
    setState(State::Listening);
    Q_EMIT statusChanged(QStringLiteral("Говорите: ") + m_words.at(m_word));
}

void SittingController::finishIfDone()
{
    const bool ended = m_stopped || m_word >= m_words.size();
    if (!ended || !m_pending.empty() || m_state == State::Idle)
        return;
    setState(State::Idle);
    const int left = std::max(0, int(m_words.size()) - m_word);
    const QString end = m_stopped && left > 0 ? QStringLiteral("Остановлено: %1 из %2 записано")
                                              : QStringLiteral("Список записан: %1 из %2");
    Q_EMIT finished(end.arg(m_stored.size()).arg(m_words.size()) +
                    QStringLiteral(" (сохранено %1, отказано %2, повторов %3, осталось слов %4)")
                        .arg(m_stored.size())
                        .arg(m_refused)
                        .arg(m_repeats)
                        .arg(left));
}

void SittingController::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

} // namespace lexivo
