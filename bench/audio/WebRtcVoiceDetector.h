#pragma once

#include "VoiceDetector.h"

#include <QString>

#include <memory>
#include <vector>

namespace webrtc
{
class AudioProcessing;
}

namespace lexivo
{

// Debian's WebRTC voice detector (the one of its audio processing module,
// deciding voice or not on each 10 ms chunk) with a sitting's decisions around
// it: a word starts after VoiceDetector::AttackMs of voice and ends after a
// pause, and only voice that lasts as long breaks the pause. Events as
// VoiceDetector's, so that both cut the same feed the same way.
class WebRtcVoiceDetector
{
public:
    WebRtcVoiceDetector(int rate, int pauseMs);
    ~WebRtcVoiceDetector();
    WebRtcVoiceDetector(const WebRtcVoiceDetector &) = delete;
    WebRtcVoiceDetector &operator=(const WebRtcVoiceDetector &) = delete;

    std::vector<VoiceDetector::Event> feed(const std::vector<float> &samples);
    // Empty, or why the module refused the input.
    QString error() const { return m_error; }

private:
    void chunkEnded(std::vector<VoiceDetector::Event> &events);
    void decide(bool voice, std::vector<VoiceDetector::Event> &events);

    std::unique_ptr<webrtc::AudioProcessing> m_processing;
    int m_rate;
    int m_chunkSamples;
    int m_attackChunks;
    int m_pauseChunks;
    std::vector<float> m_chunk;
    std::vector<float> m_output;
    qint64 m_chunks = 0;
    QString m_error;

    bool m_inWord = false;
    int m_voicedRun = 0;
    int m_quietRun = 0;
    qint64 m_lastVoiceEnd = 0;
};

} // namespace lexivo
