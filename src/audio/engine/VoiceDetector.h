#pragma once

#include <QtGlobal>

#include <deque>
#include <optional>
#include <vector>

namespace lexivo
{

// Finds spoken words in the open input by their energy, measured on 10 ms
// frames against the room's own noise floor. The first CalibrationMs of input
// set the floor; after that the floor keeps following the room, up and down,
// from the quietest part of the last FloorWindowMs. A word starts after
// AttackMs above floor + StartMarginDb and ends after a pause below
// floor + EndMarginDb (the lower end threshold keeps a fading word whole).
//
// The pause that ends a word follows the speaker's pace: it is a share of the
// pauses the speaker has been leaving between words, never longer than the
// pause the user set nor shorter than ShortestPauseMs. Positions are frames
// counted from the first sample fed, so a caller can tell how far behind the
// input its decision comes.
class VoiceDetector
{
public:
    static constexpr int FrameMs = 10;
    static constexpr int CalibrationMs = 500;
    static constexpr int AttackMs = 30;
    static constexpr double StartMarginDb = 8;
    static constexpr double EndMarginDb = 4;
    // A floor from digital silence would let any hiss start a word.
    static constexpr double LowestFloorDb = -70;
    // Long enough that a spoken word never fills it, short enough that a
    // louder room stops holding a word open within three seconds.
    static constexpr int FloorWindowMs = 3000;
    // Below this a frame is digital silence: no microphone hears so little.
    static constexpr double DigitalSilenceDb = -100;
    // The lower bound of the pace-adapted pause: a stop consonant's silence
    // inside a word is shorter.
    static constexpr int ShortestPauseMs = 200;
    // A quiet stretch inside a take at least this long parts two utterances.
    static constexpr int UtteranceGapMs = 250;

    // One utterance of a word's sound: a stretch without a quiet gap of
    // UtteranceGapMs or more in it.
    struct Utterance {
        qint64 start = 0;
        qint64 end = 0;
    };

    struct Event {
        enum class Kind { Started, Ended };
        Kind kind;
        qint64 frame; // where the word's sound starts, or where it ends
        // For an end: the utterances heard, in order; more than one when
        // quiet gaps parted them.
        std::vector<Utterance> utterances;
    };

    VoiceDetector(int rate, int pauseMs);

    // Measures the samples and returns the words' starts and ends decided in them.
    std::vector<Event> feed(const std::vector<float> &samples);
    // Ends the word being heard as its pause would; nothing outside a word.
    std::optional<Event> endWord();
    // Starts over, calibrating again.
    void reset();

    bool calibrated() const { return m_calibrated; }
    bool inWord() const { return m_inWord; }
    // In a word whose sound has stopped for at least ms: it is ending.
    bool quietFor(int ms) const;
    double floorDb() const { return m_floorDb; }
    qint64 framesFed() const { return m_fed; }
    // The pause that ends a word now, after what the speaker's pace taught.
    int pauseMs() const { return m_pauseFrames * FrameMs; }

private:
    void frameEnded(std::vector<Event> &events);
    void calibrate(double db);
    void followFloor(double db);
    void detect(double db, std::vector<Event> &events);
    void startWord(qint64 frameEnd, std::vector<Event> &events);
    void learnPause(int frames);

    int m_rate;
    int m_frameSamples;
    int m_calibrationFrames;
    int m_attackFrames;
    int m_userPauseFrames;
    int m_pauseFrames;
    int m_gapFrames;

    qint64 m_fed = 0;
    double m_squares = 0;
    int m_inFrame = 0;
    qint64 m_frames = 0;

    std::vector<double> m_calibration;
    bool m_calibrated = false;
    double m_floorDb = LowestFloorDb;
    // From the room's typical loudness up to its loud end; unknown until the
    // input has been heard.
    std::optional<double> m_spreadDb;
    std::deque<double> m_window; // the last FloorWindowMs of frames, in dB
    bool m_inputHeard = false;   // anything but digital silence so far

    bool m_inWord = false;
    int m_loudRun = 0;
    int m_quietRun = 0;
    qint64 m_lastLoudEnd = 0;
    qint64 m_lastWordEnd = -1;           // where the sound of the last word ended
    std::vector<Utterance> m_utterances; // of the word being heard
    std::deque<int> m_pauses;            // the speaker's recent pauses, in frames
};

} // namespace lexivo
