#include "SittingController.h"

#include <algorithm>

namespace lexivo
{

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
    for (const VoiceDetector::Event &event : m_detector->feed(block.samples)) {
        if (event.kind == VoiceDetector::Event::Kind::Started)
            voiceStarted(event.frame);
        else
            voiceEnded(event.frame);
    }
    if (m_state == State::Calibrating && m_detector->calibrated())
        listen();
}

int SittingController::msBehind(qint64 frame) const
{
    return m_rate > 0 ? int((m_detector->framesFed() - frame) * 1000 / m_rate) : 0;
}

void SittingController::voiceStarted(qint64 frame)
{
    if (m_word >= m_words.size())
        return;
    m_recordingWord = m_word;
    setState(State::Recording);
    Q_EMIT takeStarted(m_word, PreRollMs + msBehind(frame));
}

void SittingController::voiceEnded(qint64 frame)
{
    if (m_recordingWord < 0)
        return;
    const int word = m_recordingWord;
    m_recordingWord = -1;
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
        if (keepTake) {
            m_pending.push_back(word);
            Q_EMIT takeEnded(word, 0);
        } else {
            Q_EMIT takeDiscarded(word);
        }
    }
    m_stopped = true;
    finishIfDone();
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
    Q_EMIT finished(
        QStringLiteral("Список записан: %1 из %2").arg(m_stored.size()).arg(m_words.size()));
}

void SittingController::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

} // namespace lexivo
