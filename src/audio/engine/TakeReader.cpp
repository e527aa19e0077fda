#include "TakeReader.h"

#include "SoundFileHandle.h"

#include <QFile>
#include <QFileInfo>

#include <sndfile.h>

#include <algorithm>

namespace lexivo
{

namespace
{

int BitsOf(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 8;
    case SF_FORMAT_PCM_16:
        return 16;
    case SF_FORMAT_PCM_24:
        return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 32;
    case SF_FORMAT_DOUBLE:
        return 64;
    default:
        return 0;
    }
}

TakeAudio Fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return {};
}

QString CannotRead(const QString &path)
{
    return QStringLiteral("Не могу прочесть файл ") + path;
}

// Reads the frames the header promises in one call, then in blocks until the
// end; the promise is capped by the file's size, which a damaged header may
// overstate.
bool ReadFrames(SNDFILE *file, const SF_INFO &info, qint64 fileBytes, std::vector<float> &samples)
{
    const sf_count_t channels = info.channels;
    const sf_count_t promised = std::clamp<sf_count_t>(info.frames, 0, fileBytes / channels);
    samples.resize(size_t(promised * channels));
    const sf_count_t got = promised > 0 ? sf_readf_float(file, samples.data(), promised) : 0;
    samples.resize(size_t(std::max<sf_count_t>(got, 0) * channels));
    constexpr sf_count_t BlockSamples = 1 << 16;
    const sf_count_t blockFrames = std::max<sf_count_t>(1, BlockSamples / channels);
    std::vector<float> block(size_t(blockFrames * channels));
    for (;;) {
        const sf_count_t more = sf_readf_float(file, block.data(), blockFrames);
        if (more <= 0)
            break;
        samples.insert(samples.end(), block.begin(), block.begin() + more * channels);
    }
    return sf_error(file) == SF_ERR_NO_ERROR;
}

} // namespace

QString TakeTitle(int rate, int bits, int channels)
{
    return QString::number(rate) + QStringLiteral(" Гц, ") + QString::number(bits) +
           QStringLiteral("-разрядный, ") +
           (channels == 2 ? QStringLiteral("стерео") : QStringLiteral("моно"));
}

namespace
{

// Opens a take for reading; on failure sets error and returns null.
SoundFileHandle OpenTake(const QString &path, SF_INFO &sfInfo, qint64 &fileBytes, QString *error)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir()) {
        Fail(error, QStringLiteral("Файл не найден!"));
        return nullptr;
    }
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        Fail(error, QStringLiteral("Не могу открыть файл ") + path);
        return nullptr;
    }
    probe.close();
    fileBytes = info.size();
    sfInfo = SF_INFO{};
    SoundFileHandle file = OpenSoundFile(path, SFM_READ, sfInfo);
    if (!file) {
        Fail(error, CannotRead(path));
        return nullptr;
    }
    if (sfInfo.channels <= 0 || sfInfo.samplerate <= 0) {
        Fail(error, CannotRead(path));
        return nullptr;
    }
    return file;
}

sf_count_t ReadBlock(SNDFILE *file, short *block, sf_count_t frames)
{
    return sf_readf_short(file, block, frames);
}

sf_count_t ReadBlock(SNDFILE *file, float *block, sf_count_t frames)
{
    return sf_readf_float(file, block, frames);
}

// Feeds the whole file to the builder in blocks the size of a fast cache, so
// that reading and reducing stay in step; returns the frames read.
template <typename Sample>
qint64 ReadInBlocks(SNDFILE *file, int channels, WaveformEnvelope::Builder &builder)
{
    constexpr sf_count_t BlockSamples = 1 << 15;
    const sf_count_t blockFrames = std::max<sf_count_t>(1, BlockSamples / channels);
    std::vector<Sample> block(size_t(blockFrames * channels));
    qint64 frames = 0;
    for (;;) {
        const sf_count_t got = ReadBlock(file, block.data(), blockFrames);
        if (got <= 0)
            return frames;
        builder.add(block.data(), got);
        frames += got;
    }
}

} // namespace

TakeAudio TakeReader::read(const QString &path, QString *error)
{
    SF_INFO sfInfo{};
    qint64 fileBytes = 0;
    const SoundFileHandle file = OpenTake(path, sfInfo, fileBytes, error);
    if (!file)
        return {};
    TakeAudio take;
    take.rate = sfInfo.samplerate;
    take.channels = sfInfo.channels;
    take.bits = BitsOf(sfInfo.format);
    if (!ReadFrames(file.get(), sfInfo, fileBytes, take.samples))
        return Fail(error, CannotRead(path));
    return take;
}

TakeOutline TakeReader::readOutline(const QString &path, int columns, QString *error)
{
    SF_INFO sfInfo{};
    qint64 fileBytes = 0;
    const SoundFileHandle file = OpenTake(path, sfInfo, fileBytes, error);
    if (!file)
        return {};
    TakeOutline outline;
    outline.rate = sfInfo.samplerate;
    outline.channels = sfInfo.channels;
    outline.bits = BitsOf(sfInfo.format);
    const sf_count_t promised =
        std::clamp<sf_count_t>(sfInfo.frames, 0, fileBytes / sfInfo.channels);
    WaveformEnvelope::Builder builder(promised, sfInfo.channels, sfInfo.samplerate, columns);
    // 16-bit takes, the common case, are reduced as integers: no conversion
    // of every sample to a float.
    const qint64 frames =
        outline.bits == 16 && (sfInfo.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16
            ? ReadInBlocks<short>(file.get(), sfInfo.channels, builder)
            : ReadInBlocks<float>(file.get(), sfInfo.channels, builder);
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        Fail(error, CannotRead(path));
        return {};
    }
    if (frames != promised) {
        // The header was wrong about the length: the columns are placed anew
        // over the frames that are there.
        const TakeAudio take = read(path, error);
        outline.envelope = WaveformEnvelope::reduce(take, columns);
        outline.frames = take.frames();
        return error ? TakeOutline{} : outline;
    }
    outline.frames = frames;
    outline.envelope = builder.finish();
    return outline;
}

} // namespace lexivo
