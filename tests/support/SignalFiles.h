#pragma once

#include "TakeAudio.h"
#include "WavFile.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace lexivo
{

// Synthetic takes for tests: interleaved samples in -1..1.
namespace SignalFiles
{

// Silence, then a 440 Hz tone at the given level, then silence.
std::vector<float> ToneBetweenSilence(const WavFormat &format, double silenceSeconds,
                                      double toneSeconds, double level);

// The samples as little-endian PCM of the format's width (8 bits unsigned).
QByteArray PcmBytes(const WavFormat &format, const std::vector<float> &samples);

// A canonical WAV file holding the samples.
bool WriteWav(const QString &path, const WavFormat &format, const std::vector<float> &samples);

// The largest magnitude of any sample.
double Peak(const TakeAudio &take);

// The root mean square of the samples between two times, in seconds.
double Rms(const TakeAudio &take, double fromSeconds, double toSeconds);

} // namespace SignalFiles

} // namespace lexivo
