#include "SoxOutputCheck.h"

#include "SoundFileHandle.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <sndfile.h>

#include <cmath>
#include <vector>

namespace lexivo
{

namespace
{

// How far a correct output's decoded length may stray from the expected one,
// in sample frames of the output.
struct Tolerance {
    qint64 shorter;
    qint64 longer;
};

Tolerance ToleranceOf(int format)
{
    // An MPEG layer 3 frame holds 1152 samples. The decoder also returns the
    // encoder's delay and the padding of the last frame: together less than two
    // frames more than went in.
    constexpr qint64 MpegFrame = 1152;
    // Vorbis keeps the exact length in its pages; its longest block is the slack.
    constexpr qint64 VorbisBlock = 2048;
    // PCM is exact but for the rounding of a rate conversion.
    constexpr qint64 PcmRounding = 2;
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
        return {MpegFrame, 2 * MpegFrame};
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
        return {VorbisBlock, VorbisBlock};
    default:
        return {PcmRounding, PcmRounding};
    }
}

struct Decoded {
    qint64 frames = 0;
    int rate = 0;
    int format = 0;
};

// PCM in a WAV file holds no coded frames that could fail to decode: the
// frames that libsndfile counts from the data as the file really holds it (a
// short file, a header never rewritten) are those that reading all would give,
// without reading a long merged file once more.
bool IsPcmWav(int format)
{
    const int container = format & SF_FORMAT_TYPEMASK;
    if (container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX)
        return false;
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
        return true;
    default:
        return false;
    }
}

std::optional<Decoded> Decode(const QString &path, QString *error)
{
    SF_INFO info{};
    const SoundFileHandle file = OpenSoundFile(path, SFM_READ, info);
    if (!file) {
        *error = QStringLiteral("файл не читается как звук (") +
                 QString::fromLocal8Bit(sf_strerror(nullptr)) + QLatin1Char(')');
        return std::nullopt;
    }
    if (info.samplerate <= 0 || info.channels <= 0) {
        *error = QStringLiteral("в заголовке файла нет частоты или числа каналов");
        return std::nullopt;
    }
    if (IsPcmWav(info.format))
        return Decoded{info.frames, info.samplerate, info.format};
    constexpr sf_count_t BlockFrames = 1 << 14;
    std::vector<float> block(size_t(BlockFrames) * size_t(info.channels));
    Decoded decoded{0, info.samplerate, info.format};
    for (sf_count_t got; (got = sf_readf_float(file.get(), block.data(), BlockFrames)) > 0;)
        decoded.frames += got;
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        *error = QStringLiteral("звук в файле повреждён (") +
                 QString::fromLocal8Bit(sf_strerror(file.get())) + QLatin1Char(')');
        return std::nullopt;
    }
    return decoded;
}

QString Seconds(double value)
{
    return QString::number(value, 'f', 3);
}

QString RunFailure(const RunResult &result)
{
    QString cause;
    if (!result.started)
        cause = QStringLiteral("программа SoX не запустилась");
    else if (result.crashed)
        cause = QStringLiteral("программа SoX завершилась аварийно");
    else if (result.exitCode != 0)
        cause =
            QStringLiteral("программа SoX завершилась с кодом ") + QString::number(result.exitCode);
    else if (const QStringList fails = SoxOutputCheck::FailLines(result.errorOutput);
             !fails.isEmpty())
        return QStringLiteral("SoX сообщила об ошибке: ") + fails.join(QStringLiteral("; "));
    else
        return QString();
    if (!result.errorOutput.isEmpty())
        cause += QStringLiteral(": ") + result.errorOutput;
    return cause;
}

} // namespace

QStringList SoxOutputCheck::FailLines(const QString &errorOutput)
{
    // SoX writes "<program> FAIL <where>: <what>".
    static const QRegularExpression failLine(QStringLiteral("^(\\S+\\s+)?FAIL\\b"));
    QStringList lines;
    for (const QString &line : errorOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (failLine.match(line.trimmed()).hasMatch())
            lines << line.trimmed();
    return lines;
}

std::optional<double> SoxOutputCheck::DecodedSeconds(const QString &path, QString *error)
{
    QString problem;
    const std::optional<Decoded> decoded = Decode(path, &problem);
    if (!decoded) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    return double(decoded->frames) / decoded->rate;
}

SoxOutputCheck SoxOutputCheck::Of(const RunResult &result, const QString &outputPath,
                                  std::optional<double> expectedSeconds)
{
    SoxOutputCheck check;
    const QString prefix = QStringLiteral("Файл \"%1\" не записан: ").arg(outputPath);
    if (const QString failure = RunFailure(result); !failure.isEmpty()) {
        check.m_reason = prefix + failure;
        return check;
    }
    const QFileInfo output(outputPath);
    if (!output.isFile()) {
        check.m_reason = prefix + QStringLiteral("SoX не создала его");
        return check;
    }
    if (output.size() == 0) {
        check.m_reason = prefix + QStringLiteral("он пуст");
        return check;
    }
    QString error;
    const std::optional<Decoded> decoded = Decode(outputPath, &error);
    if (!decoded) {
        check.m_reason = prefix + error;
        return check;
    }
    check.m_seconds = double(decoded->frames) / decoded->rate;
    if (!expectedSeconds)
        return check;
    const qint64 expectedFrames = std::llround(*expectedSeconds * decoded->rate);
    const Tolerance tolerance = ToleranceOf(decoded->format);
    if (decoded->frames < expectedFrames - tolerance.shorter ||
        decoded->frames > expectedFrames + tolerance.longer)
        check.m_reason = prefix + QStringLiteral("в нём %1 с звука вместо %2 с")
                                      .arg(Seconds(*check.m_seconds), Seconds(*expectedSeconds));
    return check;
}

} // namespace lexivo
