#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace lexivo
{

// What the level meter shows at one moment, in dB relative to full scale.
struct LevelReading {
    double peakDb = -100;
    double rmsDb = -100;
    double holdDb = -100; // the highest peak of the last HoldMs
    bool clipLit = false;
};

// The input level, measured on blocks of captured samples as they arrive:
// cheap per block (one pass, no allocation), read by a display a few dozen
// times a second. Peak and RMS cover all channels together. A peak falls back
// slowly, so that a display reading between blocks does not flicker. The clip
// light comes on when a sample reaches full scale (within ClipDb) and stays
// on until resetClip().
class LevelMeter
{
public:
    enum class SampleType { UInt8, Int16, Int32, Float };

    static constexpr double FloorDb = -100;
    static constexpr double ClipDb = -0.1;
    static constexpr qint64 HoldMs = 1500;
    static constexpr double FallDbPerSecond = 30;

    void addBlock(const QByteArray &data, SampleType type);
    // The level since the previous reading, at nowMs of a steady clock.
    LevelReading read(qint64 nowMs);

    bool clipLit() const { return m_clipLit; }
    void resetClip() { m_clipLit = false; }
    // Samples at full scale seen since the meter was made.
    qint64 clippedSamples() const { return m_clippedSamples; }

private:
    // Since the last reading:
    float m_peak = 0;
    double m_squares = 0;
    qint64 m_samples = 0;

    LevelReading m_shown;
    qint64 m_lastReadMs = -1;
    qint64 m_holdSinceMs = 0;
    bool m_clipLit = false;
    qint64 m_clippedSamples = 0;
};

} // namespace lexivo
