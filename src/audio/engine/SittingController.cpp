#include "SittingController.h"

#include <algorithm>

namespace lexivo
{

namespace
{

// Sound kept before a word starts, for the repeat check's comparison.
constexpr double HeardBeforeSeconds = 0.5;
// Fewer voiced frames than this, and it was a cough, a knock or a breath.
constexpr int FewestVoicedFrames = 5;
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

QString SittingController::unlikeAWord(const VoiceDetector::Event &event, qint64 start,
                                       bool *repeat)
{
    *repeat = false;
    const double seconds = double(event.frame - start) / m_rate;
    const double usual = Median(m_takeSeconds);
    if (event.gaps > 0 || seconds > std::max(LongestWordSeconds, 3 * usual))
        return PauseBetweenWords;
    if (event.voicedFrames < FewestVoicedFrames)
        return QStringLiteral("Не слышно слова: скажите его ещё раз");
    const qint64 from = std::max(start, m_heardFrom) - m_heardFrom;
    const qint64 to = std::clamp(event.frame - m_heardFrom, from, qint64(m_heard.size()));
    SpokenLikeness::Features heard = SpokenLikeness::Of(
        std::vector<float>(m_heard.begin() + from, m_heard.begin() + to), m_rate);
    if (m_catchRepeats && SpokenLikeness::SameWord(heard, m_lastTake)) {
        *repeat = true;
        return QStringLiteral("Это было предыдущее слово; скажите: ") + m_words.value(m_word);
    }
    m_lastTake = std::move(heard);
    m_takeSeconds.push_back(seconds);
    return {};
}

void SittingController::voiceEnded(const VoiceDetector::Event &event)
{
    if (m_recordingWord < 0)
        return;
    const int word = m_recordingWord;
    const qint64 frame = event.frame;
    const qint64 start = m_takeStart;
    m_recordingWord = -1;
    m_takeStart = -1;
    bool repeat = false;
    const QString refusal = unlikeAWord(event, start, &repeat);
    if (!refusal.isEmpty()) {
        ++(repeat ? m_repeats : m_refused);
        Q_EMIT takeDiscarded(word);
        setState(State::Refused);
        Q_EMIT statusChanged(refusal);
        return;
    }
    m_pending.push_back(word);
    // On to the next word first: a check that comes back at once, refusing
    // the take, then brings the list back.
    const int next = m_nextWord(word);
    moveTo(next < 0 ? int(m_words.size()) : next);
    listen();
    Q_EMIT takeEnded(word, std::max(0, msBehind(frame) - PostRollMs));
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
