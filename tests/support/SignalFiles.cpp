/*
 * Generates, stores and measures sample buffers for tests. A tone is built as interleaved floats,
 * converted to PCM bytes and written behind a WAV header, while Peak and Rms measure a take's
 * samples.
 */
#include "SignalFiles.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace lexivo
{

namespace SignalFiles
{

std::vector<float> ToneBetweenSilence(const WavFormat &format, double silenceSeconds,
                                      double toneSeconds, double level)
{
    const auto silence = static_cast<size_t>(silenceSeconds * format.rate);
    const auto tone = static_cast<size_t>(toneSeconds * format.rate);
    std::vector<float> samples;
    samples.reserve((2 * silence + tone) * size_t(format.channels));
    // One call appends one frame, with the same value in every channel.
    const auto push = [&](float value) {
        samples.insert(samples.end(), size_t(format.channels), value);
    };
    for (size_t i = 0; i < silence; ++i)
        push(0);
    for (size_t i = 0; i < tone; ++i)
        push(float(level * std::sin(2 * M_PI * 440.0 * double(i) / format.rate)));
    for (size_t i = 0; i < silence; ++i)
        push(0);
    return samples;
}

QByteArray PcmBytes(const WavFormat &format, const std::vector<float> &samples)
{
    const int width = format.bits / 8;
    QByteArray bytes(int(samples.size()) * width, Qt::Uninitialized);
    char *out = bytes.data();
    for (const float sample : samples) {
        const double value = std::clamp(double(sample), -1.0, 1.0);
        // Eight-bit samples are unsigned around 128: -1 gives 0, 0 gives 128, and 1 gives 256,
        // which is clamped to 255.
        if (width == 1) {
            *out++ = char(std::clamp<int>(int(std::lround(value * 128)) + 128, 0, 255));
            continue;
        }
        // At 16 bits the scale is 32768, so -1 maps to -32768 while 1 would overflow and is
        // clamped to 32767.
        const double scale = std::ldexp(1.0, format.bits - 1);
        const auto integer = static_cast<qint64>(
            std::clamp(std::llround(value * scale), -qint64(scale), qint64(scale) - 1));
        char wide[8];
        qToLittleEndian(integer, wide);
        // The low bytes come first, so copying the first `width` of the eight keeps the value,
        // negative ones included; 24 bits take three.
        std::copy(wide, wide + width, out);
        out += width;
    }
    return bytes;
}

bool WriteWav(const QString &path, const WavFormat &format, const std::vector<float> &samples)
{
    const QByteArray data = PcmBytes(format, samples);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray header = CanonicalWavHeader(format, quint32(data.size()));
    // Flushing here makes a failed write show in the result instead of being lost when the file
    // closes.
    return file.write(header) == header.size() && file.write(data) == data.size() && file.flush();
}

double Peak(const TakeAudio &take)
{
    double peak = 0;
    for (const float sample : take.samples)
        peak = std::max(peak, double(std::abs(sample)));
    return peak;
}

double Rms(const TakeAudio &take, double fromSeconds, double toSeconds)
{
    // Times are cut to whole frames before multiplying by the channels, so both ends fall on a
    // frame boundary.
    const qint64 from = qint64(fromSeconds * take.rate) * take.channels;
    const qint64 to = std::min<qint64>(qint64(toSeconds * take.rate) * take.channels,
                                       qint64(take.samples.size()));
    double sum = 0;
    for (qint64 i = from; i < to; ++i)
        sum += double(take.samples[size_t(i)]) * take.samples[size_t(i)];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

} // namespace SignalFiles

} // namespace lexivo
