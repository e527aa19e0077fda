/*
 * Makes input files for export tests and examines sound files through libsndfile, apart from the
 * program's own readers. The readers open a file anew for each question and answer with an empty
 * or zero value when it cannot be read, so a comparison in the test fails instead of the helper.
 */
#include "TestTakes.h"

#include "SignalFiles.h"
#include "TestSox.h"

#include <QFile>
#include <QStandardPaths>
#include <QtTest>

#include <sndfile.h>

#include <cmath>
#include <vector>

namespace lexivo
{

namespace TestTakes
{

void WriteWav(const QString &path, qint64 frames, int rate, int channels, double frequency)
{
    std::vector<float> samples(size_t(frames * channels));
    // Every channel gets the same tone. The peak is 8000 / 32768, about 0.24 of full scale, which
    // leaves ample room before clipping.
    for (qint64 i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[size_t(i * channels + c)] =
                float(8000.0 / 32768.0 * std::sin(2 * M_PI * frequency * double(i) / rate));
    QVERIFY(SignalFiles::WriteWav(path, WavFormat{16, channels, rate}, samples));
}

void WriteGarbage(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("this is not a sound file at all");
}

QString SoxPath()
{
    return TestSox::Path();
}

namespace
{

bool Open(const QString &path, SF_INFO *info)
{
    // libsndfile wants the format field to be zero when it opens a file for reading, so callers
    // pass an SF_INFO cleared with {}.
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, info);
    if (!file)
        return false;
    sf_close(file);
    return true;
}

} // namespace

QString Layout(const QString &path)
{
    SF_INFO info{};
    if (!Open(path, &info))
        return QString();
    // One second of mono at 44100 Hz reads "44100/1/44100".
    return QStringLiteral("%1/%2/%3").arg(info.samplerate).arg(info.channels).arg(info.frames);
}

QString Container(const QString &path)
{
    SF_INFO info{};
    if (!Open(path, &info))
        return QString();
    switch (info.format & SF_FORMAT_TYPEMASK) {
    // WAVEX is the extensible form of the WAV header, so both count as WAV.
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
        return QStringLiteral("WAV");
    case SF_FORMAT_OGG:
        return QStringLiteral("OGG");
    case SF_FORMAT_MPEG:
        return QStringLiteral("MPEG");
    default:
        return QStringLiteral("other");
    }
}

std::vector<float> Samples(const QString &path)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return {};
    std::vector<float> samples(size_t(info.frames * info.channels));
    const sf_count_t read = sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    // The read returns frames, not samples, and may stop short of the number in the header; the
    // rest of the buffer is cut off.
    samples.resize(size_t(read * info.channels));
    return samples;
}

int WavBits(const QString &path)
{
    SF_INFO info{};
    // The container is checked first because other containers can hold PCM as well.
    if (!Open(path, &info) || Container(path) != QStringLiteral("WAV"))
        return 0;
    switch (info.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_16:
        return 16;
    case SF_FORMAT_PCM_24:
        return 24;
    case SF_FORMAT_PCM_32:
        return 32;
    default:
        return 0;
    }
}

} // namespace TestTakes

} // namespace lexivo
