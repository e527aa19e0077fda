#include "VoiceDetector.h"

#include <algorithm>
#include <cmath>

namespace lexivo
{

namespace
{

// How many of the speaker's last pauses set the pace.
constexpr size_t PacePauses = 6;
// The share of the speaker's usual pause after which a word is taken to be over.
constexpr double PauseShare = 0.7;
// The share of quiet that any stretch of input holds, even while one speaks.
constexpr double RoomShare = 0.1;

double FrameDb(double squares, int samples)
{
    const double power = samples > 0 ? squares / samples : 0;
    return power > 1e-12 ? 10 * std::log10(power) : -120;
}

int FramesFor(int ms)
{
    return std::max(1, ms / VoiceDetector::FrameMs);
}

// How far the room's noise rises above its typical loudness, from its loud
// end and its quiet end.
double SpreadOf(double loud, double quiet)
{
    return std::clamp(loud - std::max(VoiceDetector::LowestFloorDb, quiet), 0.0, 6.0);
}

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return VoiceDetector::LowestFloorDb;
    const auto at = values.begin() + qint64(double(values.size() - 1) * share);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

} // namespace

VoiceDetector::VoiceDetector(int rate, int pauseMs)
    : m_rate(rate), m_frameSamples(std::max(1, rate * FrameMs / 1000)),
      m_calibrationFrames(FramesFor(CalibrationMs)), m_attackFrames(FramesFor(AttackMs)),
      m_userPauseFrames(FramesFor(pauseMs)), m_pauseFrames(m_userPauseFrames),
      m_gapFrames(FramesFor(UtteranceGapMs))
{
}

void VoiceDetector::reset()
{
    *this = VoiceDetector(m_rate, m_userPauseFrames * FrameMs);
}

bool VoiceDetector::quietFor(int ms) const
{
    return m_inWord && m_quietRun * FrameMs >= ms;
}

std::vector<VoiceDetector::Event> VoiceDetector::feed(const std::vector<float> &samples)
{
    std::vector<Event> events;
    for (const float sample : samples) {
        m_squares += double(sample) * sample;
        ++m_fed;
        if (++m_inFrame == m_frameSamples)
            frameEnded(events);
    }
    return events;
}

void VoiceDetector::frameEnded(std::vector<Event> &events)
{
    const double db = FrameDb(m_squares, m_inFrame);
    m_squares = 0;
    m_inFrame = 0;
    ++m_frames;
    if (!m_calibrated) {
        calibrate(db);
        return;
    }
    followFloor(db);
    detect(db, events);
}

// The floor is the loudness that most of the quiet stays under: a cough or a
// click in the first half second does not lift it much.
void VoiceDetector::calibrate(double db)
{
    m_calibration.push_back(db);
    if (int(m_calibration.size()) < m_calibrationFrames)
        return;
    const double loud = Percentile(m_calibration, 0.9);
    const double typical = Percentile(m_calibration, RoomShare);
    m_floorDb = std::max(LowestFloorDb, loud);
    // An input still silent is a microphone that has not woken: what it
    // hears first, when it does, is the room.
    m_inputHeard = loud > DigitalSilenceDb;
    if (m_inputHeard) {
        m_spreadDb = SpreadOf(loud, typical);
        m_window.assign(m_calibration.begin(), m_calibration.end());
    }
    m_calibration.clear();
    m_calibrated = true;
}

// Between words a room is heard for more than a tenth of any stretch of
// FloorWindowMs, so the tenth quietest frame there is the room, even while
// someone speaks. A room that grows louder lifts it within the window; one
// that grows quieter lowers it as soon.
void VoiceDetector::followFloor(double db)
{
    if (db > DigitalSilenceDb)
        m_inputHeard = true;
    if (!m_inputHeard)
        return;
    m_window.push_back(db);
    while (int(m_window.size()) > FloorWindowMs / FrameMs)
        m_window.pop_front();
    if (int(m_window.size()) < m_calibrationFrames)
        return;
    const std::vector<double> window(m_window.begin(), m_window.end());
    const double room = Percentile(window, RoomShare);
    if (!m_spreadDb)
        m_spreadDb = SpreadOf(Percentile(window, 0.9), room);
    m_floorDb = std::max(LowestFloorDb, room + *m_spreadDb);
}

void VoiceDetector::startWord(qint64 frameEnd, std::vector<Event> &events)
{
    const qint64 start = frameEnd - qint64(m_loudRun) * m_frameSamples;
    if (m_lastWordEnd >= 0)
        learnPause(int((start - m_lastWordEnd) / m_frameSamples));
    m_inWord = true;
    m_quietRun = 0;
    m_utterances.assign(1, Utterance{start, frameEnd});
    m_lastLoudEnd = frameEnd;
    events.push_back({Event::Kind::Started, start, {}});
    m_loudRun = 0;
}

// The pause that ends a word is a share of the speaker's usual pause, so a
// brisk reader's words part as surely as a slow one's.
void VoiceDetector::learnPause(int frames)
{
    m_pauses.push_back(frames);
    while (m_pauses.size() > PacePauses)
        m_pauses.pop_front();
    std::vector<int> sorted(m_pauses.begin(), m_pauses.end());
    std::nth_element(sorted.begin(), sorted.begin() + qint64(sorted.size() / 2), sorted.end());
    const auto usual = int(sorted[sorted.size() / 2] * PauseShare);
    m_pauseFrames = std::clamp(usual, FramesFor(ShortestPauseMs), m_userPauseFrames);
}

void VoiceDetector::detect(double db, std::vector<Event> &events)
{
    const qint64 frameEnd = m_frames * m_frameSamples;
    if (!m_inWord) {
        m_loudRun = db > m_floorDb + StartMarginDb ? m_loudRun + 1 : 0;
        if (m_loudRun >= m_attackFrames)
            startWord(frameEnd, events);
        return;
    }
    // Only sound that lasts like the start of a word breaks the pause: a lone
    // loud frame of noise does not.
    m_loudRun = db > m_floorDb + EndMarginDb ? m_loudRun + 1 : 0;
    if (m_loudRun >= m_attackFrames) {
        // A quiet stretch this long between two sounds parts two utterances,
        // and tells how long this speaker pauses.
        const int gap = m_quietRun - m_loudRun + 1;
        if (gap >= m_gapFrames) {
            m_utterances.back().end = m_lastLoudEnd;
            m_utterances.push_back({frameEnd - qint64(m_loudRun) * m_frameSamples, frameEnd});
            learnPause(gap);
        }
        m_quietRun = 0;
        m_lastLoudEnd = frameEnd;
        return;
    }
    if (++m_quietRun < m_pauseFrames)
        return;
    events.push_back(*endWord());
}

std::optional<VoiceDetector::Event> VoiceDetector::endWord()
{
    if (!m_inWord)
        return std::nullopt;
    m_inWord = false;
    m_loudRun = 0;
    m_lastWordEnd = m_lastLoudEnd;
    m_utterances.back().end = m_lastLoudEnd;
    return Event{Event::Kind::Ended, m_lastLoudEnd, std::move(m_utterances)};
}

} // namespace lexivo
