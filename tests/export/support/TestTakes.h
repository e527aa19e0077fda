#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace lexivo
{

// Synthetic takes for the export tests: sine tones written as PCM WAV files.
namespace TestTakes
{

// A 16-bit sine tone of `frames` frames; the frequency tells takes apart.
void WriteWav(const QString &path, qint64 frames, int rate = 44100, int channels = 1,
              double frequency = 440.0);
// Bytes that no sound reader accepts, under a .wav name.
void WriteGarbage(const QString &path);
// The real SoX of the machine.
QString SoxPath();
// The layout of a sound file as libsndfile reads it: "rate/channels/frames", or
// an empty text when it cannot be read.
QString Layout(const QString &path);
// libsndfile's major format of a sound file: "WAV", "OGG", "MPEG", or empty.
QString Container(const QString &path);
// Every sample of a sound file, interleaved, in -1..1; empty when it cannot be read.
std::vector<float> Samples(const QString &path);
// Bits per sample of a PCM WAV file (16, 24, 32), 0 otherwise.
int WavBits(const QString &path);

} // namespace TestTakes

} // namespace lexivo
