/*
 * Turns a continuous stream of mono samples into word start and end events. Samples are gathered
 * into fixed-size chunks across calls, WebRTC judges each full chunk, and runs of voiced and quiet
 * chunks decide where a word begins and ends. Event frames count from the first sample ever fed,
 * so a detector keeps its state from call to call and serves one stream.
 */
#include "WebRtcVoiceDetector.h"

#include <webrtc/modules/audio_processing/include/audio_processing.h>

#include <algorithm>

namespace lexivo
{

namespace
{

int ChunksFor(int ms)
{
    // Rounds down but never below one chunk: with 10 ms chunks, 700 ms gives 70 and 5 ms gives 1.
    return std::max(1, ms / webrtc::AudioProcessing::kChunkSizeMs);
}

} // namespace

WebRtcVoiceDetector::WebRtcVoiceDetector(int rate, int pauseMs)
    : m_processing(webrtc::AudioProcessing::Create()), m_rate(rate),
      m_chunkSamples(int(webrtc::StreamConfig(rate, 1).num_frames())),
      m_attackChunks(ChunksFor(VoiceDetector::AttackMs)), m_pauseChunks(ChunksFor(pauseMs)),
      m_output(size_t(m_chunkSamples))
{
    m_chunk.reserve(size_t(m_chunkSamples));
    // The least likely to call sound voice: of its four settings, the one that
    // cuts a sitting's feeds best (the others hear voice in the pauses and
    // run words together).
    webrtc::VoiceDetection *detection = m_processing ? m_processing->voice_detection() : nullptr;
    if (!detection || detection->Enable(true) != 0 ||
        detection->set_likelihood(webrtc::VoiceDetection::kVeryLowLikelihood) != 0)
        m_error = QStringLiteral("the WebRTC voice detector could not be enabled");
}

WebRtcVoiceDetector::~WebRtcVoiceDetector() = default;

std::vector<VoiceDetector::Event> WebRtcVoiceDetector::feed(const std::vector<float> &samples)
{
    std::vector<VoiceDetector::Event> events;
    for (const float sample : samples) {
        m_chunk.push_back(sample);
        if (int(m_chunk.size()) == m_chunkSamples)
            chunkEnded(events);
    }
    return events;
}

void WebRtcVoiceDetector::chunkEnded(std::vector<VoiceDetector::Event> &events)
{
    const webrtc::StreamConfig mono(m_rate, 1);
    const float *input = m_chunk.data();
    float *output = m_output.data();
    const int status = m_processing->ProcessStream(&input, mono, mono, &output);
    // Cleared and counted even when processing failed, so the frames of later events stay in step
    // with the samples fed.
    m_chunk.clear();
    ++m_chunks;
    if (status != 0) {
        m_error = QStringLiteral("the WebRTC audio processing failed with code %1").arg(status);
        return;
    }
    decide(m_processing->voice_detection()->stream_has_voice(), events);
}

void WebRtcVoiceDetector::decide(bool voice, std::vector<VoiceDetector::Event> &events)
{
    const qint64 chunkEnd = m_chunks * m_chunkSamples;
    m_voicedRun = voice ? m_voicedRun + 1 : 0;
    if (!m_inWord) {
        if (m_voicedRun < m_attackChunks)
            return;
        m_inWord = true;
        m_quietRun = 0;
        m_lastVoiceEnd = chunkEnd;
        events.push_back({VoiceDetector::Event::Kind::Started,
                          chunkEnd - qint64(m_voicedRun) * m_chunkSamples,
                          {}});
        // The run starts again from zero: m_lastVoiceEnd moves on only after another full attack
        // of voice.
        m_voicedRun = 0;
        return;
    }
    if (m_voicedRun >= m_attackChunks) {
        m_quietRun = 0;
        m_lastVoiceEnd = chunkEnd;
        return;
    }
    // Voice shorter than an attack lands here too and counts as quiet. The end is dated back to
    // m_lastVoiceEnd, not to the end of the pause.
    if (++m_quietRun < m_pauseChunks)
        return;
    m_inWord = false;
    m_voicedRun = 0;
    events.push_back({VoiceDetector::Event::Kind::Ended, m_lastVoiceEnd, {}});
}

} // namespace lexivo
