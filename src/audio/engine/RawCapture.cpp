/*
 * Keeps a take's capture in a folder and turns it back into WAV later, using libsndfile. Keep()
 * looks at the sample type to choose between FLAC and a plain copy, In() finds whichever was
 * written, and Unpack() reverses the choice by the file's name. Both conversions go through
 * Transcode(), which copies the frames as ints in blocks.
 */
#include "RawCapture.h"

#include "RecordingSettings.h"
#include "SharedHelpers.h"
#include "SoundFileHandle.h"

#include <QFile>
#include <QFileInfo>

#include <sndfile.h>

#include <vector>

namespace lexivo
{

namespace
{

// Unsigned 8-bit counts too, although FLAC stores signed samples only: Keep() asks for the signed
// type in its place.
bool IsFlacSubtype(int subtype)
{
    return subtype == SF_FORMAT_PCM_S8 || subtype == SF_FORMAT_PCM_U8 ||
           subtype == SF_FORMAT_PCM_16 || subtype == SF_FORMAT_PCM_24;
}

// A null `file` makes libsndfile report the last failed open, which has no handle to ask;
// otherwise the text is that handle's own error.
QString Failure(const QString &path, SNDFILE *file)
{
    return QStringLiteral("Не могу сохранить исходную запись ") + path + QStringLiteral(": ") +
           QString::fromLocal8Bit(sf_strerror(file));
}

// Copies every frame; int samples carry 8, 16 and 24-bit values unchanged.
bool CopyFrames(SNDFILE *from, SNDFILE *to, int channels)
{
    // One int per channel per frame: a stereo block holds 4096 * 2 = 8192 ints.
    std::vector<int> block(std::size_t(4096) * std::size_t(channels));
    for (;;) {
        const sf_count_t read = sf_readf_int(from, block.data(), 4096);
        if (read < 0)
            return false;
        if (read == 0)
            return true;
        // Fewer frames written than read, as on a full disk, counts as failure.
        if (sf_writef_int(to, block.data(), read) != read)
            return false;
    }
}

// A `format` of 0 means WAV with the source's own sample type; any other value is passed to
// libsndfile as it is. Rate and channels always come from the source. `error` must not be null.
bool Transcode(const QString &source, const QString &target, int format, QString *error)
{
    SF_INFO inInfo{};
    const SoundFileHandle in = OpenSoundFile(source, SFM_READ, inInfo);
    if (!in) {
        *error = Failure(source, nullptr);
        return false;
    }
    SF_INFO outInfo{};
    outInfo.samplerate = inInfo.samplerate;
    outInfo.channels = inInfo.channels;
    // WAV holds 8-bit samples unsigned only.
    const int subtype = inInfo.format & SF_FORMAT_SUBMASK;
    // Changing the sign of 8-bit samples loses nothing, since libsndfile centres them when reading
    // ints: an unsigned 200 goes into FLAC as 200 - 128 = 72, and comes back out as 200.
    outInfo.format =
        format ? format
               : SF_FORMAT_WAV | (subtype == SF_FORMAT_PCM_S8 ? SF_FORMAT_PCM_U8 : subtype);
    const SoundFileHandle out = OpenSoundFile(target, SFM_WRITE, outInfo);
    if (!out) {
        *error = Failure(target, nullptr);
        return false;
    }
    if (!CopyFrames(in.get(), out.get(), inInfo.channels)) {
        *error = Failure(target, out.get());
        return false;
    }
    return true;
}

} // namespace

const QString RawCapture::FlacName = QStringLiteral("raw.flac");
const QString RawCapture::WavName = QStringLiteral("raw.wav");
const QString RawCapture::SettingsName = QStringLiteral("settings.txt");

bool RawCapture::Keep(const QString &wav, const QString &folder, QString *error)
{
    SF_INFO info{};
    SoundFileHandle probe = OpenSoundFile(wav, SFM_READ, info);
    if (!probe) {
        *error = Failure(wav, nullptr);
        return false;
    }
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    // The probe was needed only for the sample type; it is closed before the file is opened again
    // or copied.
    probe.reset();
    if (IsFlacSubtype(subtype)) {
        const int flac =
            SF_FORMAT_FLAC | (subtype == SF_FORMAT_PCM_U8 ? SF_FORMAT_PCM_S8 : subtype);
        return Transcode(wav, JoinPath(folder, FlacName), flac, error);
    }
    const QString copy = JoinPath(folder, WavName);
    // QFile::copy never overwrites, so a raw.wav already in the folder makes this fail.
    if (QFile::copy(wav, copy))
        return true;
    *error = QStringLiteral("Не могу сохранить исходную запись ") + copy;
    return false;
}

QString RawCapture::In(const QString &folder)
{
    // FLAC is looked for first and wins when both files are there.
    for (const QString &name : {FlacName, WavName}) {
        const QString path = JoinPath(folder, name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

bool RawCapture::Unpack(const QString &capture, const QString &wav, QString *error)
{
    // The name alone decides: anything not ending in raw.wav is decoded, while raw.wav is already
    // the wanted format and is copied, which needs `wav` not to exist yet.
    if (!capture.endsWith(WavName))
        return Transcode(capture, wav, 0, error);
    if (QFile::copy(capture, wav))
        return true;
    *error = QStringLiteral("Не могу прочитать исходную запись ") + capture;
    return false;
}

// An effect that would not run is written as 0, so one ticked at the neutral position and one
// unticked at 5 read the same. Loudness is likewise 0 when levelling is off, and the target in
// LUFS otherwise. The last arg() takes four strings at once, filling %7 to %10 in order.
QString RawCapture::SettingsText(const RecordingSettings &settings)
{
    const WavFormat format = settings.format();
    const auto effect = [](const EffectSetting &setting) {
        return QString::number(setting.active() ? setting.bar.position : 0);
    };
    return QStringLiteral("bits=%1\nchannels=%2\nrate=%3\nremoveNoise=%4\ndeleteSilence=%5\n"
                          "normalize=%6\npitch=%7\ntempo=%8\nspeed=%9\nloudness=%10\n")
        .arg(format.bits)
        .arg(format.channels)
        .arg(format.rate)
        .arg(int(settings.removeNoise))
        .arg(int(settings.deleteSilence))
        .arg(int(settings.normalize))
        .arg(effect(settings.pitch), effect(settings.tempo), effect(settings.speed),
             settings.levelLoudness ? QString::number(settings.loudnessTargetLufs)
                                    : QStringLiteral("0"));
}

} // namespace lexivo
