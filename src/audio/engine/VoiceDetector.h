#pragma once

#include <QtGlobal>

#include <vector>

namespace lexivo
{

// Finds spoken words in the open input by their energy, measured on 10 ms
// frames against the room's own noise floor: the first CalibrationMs of input
// set the floor, a word starts after AttackMs above floor + StartMarginDb and
// ends after a pause below floor + EndMarginDb (the lower end threshold keeps
// a fading word whole). Positions are frames counted from the first sample
// fed, so a caller can tell how far behind the input its decision comes.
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

    struct Event {
        enum class Kind { Started, Ended };
        Kind kind;
        qint64 frame; // where the word's sound starts, or where it ends
    };

    VoiceDetector(int rate, int pauseMs);

    // Measures the samples and returns the words' starts and ends decided in them.
    std::vector<Event> feed(const std::vector<float> &samples);
    // Starts over, calibrating again.
    void reset();

    bool calibrated() const { return m_calibrated; }
    bool inWord() const { return m_inWord; }
    double floorDb() const { return m_floorDb; }
    qint64 framesFed() const { return m_fed; }

private:
    void frameEnded(std::vector<Event> &events);
    void calibrate(double db);
    void detect(double db, std::vector<Event> &events);

    int m_frameSamples;
    int m_calibrationFrames;
    int m_attackFrames;
    int m_pauseFrames;

    qint64 m_fed = 0;
    double m_squares = 0;
    int m_inFrame = 0;
    qint64 m_frames = 0;

    std::vector<double> m_calibration;
    bool m_calibrated = false;
    double m_floorDb = LowestFloorDb;

    bool m_inWord = false;
    int m_loudRun = 0;
    int m_quietRun = 0;
    qint64 m_lastLoudEnd = 0;
};

} // namespace lexivo
