#include "VoiceDetector.h"

#include <algorithm>
#include <cmath>

namespace lexivo
{

namespace
{

double FrameDb(double squares, int samples)
{
    const double power = samples > 0 ? squares / samples : 0;
    return power > 1e-12 ? 10 * std::log10(power) : -120;
}

int FramesFor(int ms)
{
    return std::max(1, ms / VoiceDetector::FrameMs);
}

} // namespace

VoiceDetector::VoiceDetector(int rate, int pauseMs)
    : m_frameSamples(std::max(1, rate * FrameMs / 1000)),
      m_calibrationFrames(FramesFor(CalibrationMs)), m_attackFrames(FramesFor(AttackMs)),
      m_pauseFrames(FramesFor(pauseMs))
{
}

void VoiceDetector::reset()
{
    *this = VoiceDetector(m_frameSamples * 1000 / FrameMs, m_pauseFrames * FrameMs);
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
    if (m_calibrated)
        detect(db, events);
    else
        calibrate(db);
}

// The floor is the loudness that most of the quiet stays under: a cough or a
// click in the first half second does not lift it much.
void VoiceDetector::calibrate(double db)
{
    m_calibration.push_back(db);
    if (int(m_calibration.size()) < m_calibrationFrames)
        return;
    std::sort(m_calibration.begin(), m_calibration.end());
    const double typical = m_calibration[m_calibration.size() * 9 / 10];
    m_floorDb = std::max(LowestFloorDb, typical);
    m_calibration.clear();
    m_calibrated = true;
}

void VoiceDetector::detect(double db, std::vector<Event> &events)
{
    const qint64 frameEnd = m_frames * m_frameSamples;
    if (!m_inWord) {
        m_loudRun = db > m_floorDb + StartMarginDb ? m_loudRun + 1 : 0;
        if (m_loudRun < m_attackFrames)
            return;
        m_inWord = true;
        m_quietRun = 0;
        m_lastLoudEnd = frameEnd;
        events.push_back({Event::Kind::Started, frameEnd - qint64(m_loudRun) * m_frameSamples});
        m_loudRun = 0;
        return;
    }
    // Only sound that lasts like the start of a word breaks the pause: a lone
    // loud frame of noise does not.
    m_loudRun = db > m_floorDb + EndMarginDb ? m_loudRun + 1 : 0;
    if (m_loudRun >= m_attackFrames) {
        m_quietRun = 0;
        m_lastLoudEnd = frameEnd;
        return;
    }
    if (++m_quietRun < m_pauseFrames)
        return;
    m_inWord = false;
    m_loudRun = 0;
    events.push_back({Event::Kind::Ended, m_lastLoudEnd});
}

} // namespace lexivo
