#include "TakeCheck.h"

#include "SoundFileHandle.h"
#include "StoredVerdict.h"
#include "TakeNames.h"

#include <QFile>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lexivo
{

namespace
{

// Full scale as a 16-bit file reaches it (32767/32768), with room for the
// rounding of wider samples.
constexpr float FullScale = 0.9999f;
constexpr int ClipRun = 3;
constexpr sf_count_t BlockFrames = 8192;

// Walks the samples block by block, keeping per channel the length of the
// current run at full scale across block borders. Most blocks hold no sample
// at full scale and need only the level sums and the search for sound, which
// stops at the first sound from either end.
class Scanner
{
public:
    explicit Scanner(int channels) : m_runs(size_t(channels), 0), m_channels(channels) {}

    void add(const float *samples, sf_count_t frames)
    {
        const sf_count_t count = frames * m_channels;
        const float blockPeak = addLevels(samples, count);
        if (blockPeak >= float(SoundThreshold))
            findSound(samples, frames);
        if (blockPeak >= FullScale)
            countClips(samples, frames);
        else
            std::fill(m_runs.begin(), m_runs.end(), 0);
        m_frame += frames;
    }

    TakeMeasures finish(int rate)
    {
        m_measures.frames = m_frame;
        m_measures.rate = rate;
        m_measures.peak = m_peak;
        const double samples = double(m_frame) * m_channels;
        m_measures.rms = samples > 0 ? std::sqrt(m_sumSquares / samples) : 0.0;
        return m_measures;
    }

private:
    // Partial sums in several lanes let the compiler work on several samples
    // at once; a block's float sums are exact enough for a level in dB.
    float addLevels(const float *samples, sf_count_t count)
    {
        constexpr int Lanes = 8;
        float peaks[Lanes] = {};
        float squares[Lanes] = {};
        sf_count_t i = 0;
        for (; i + Lanes <= count; i += Lanes) {
            for (int lane = 0; lane < Lanes; ++lane) {
                const float value = samples[i + lane];
                peaks[lane] = std::max(peaks[lane], std::fabs(value));
                squares[lane] += value * value;
            }
        }
        for (; i < count; ++i) {
            peaks[0] = std::max(peaks[0], std::fabs(samples[i]));
            squares[0] += samples[i] * samples[i];
        }
        float peak = 0;
        for (int lane = 0; lane < Lanes; ++lane) {
            peak = std::max(peak, peaks[lane]);
            m_sumSquares += double(squares[lane]);
        }
        m_peak = std::max(m_peak, double(peak));
        return peak;
    }

    bool soundAt(const float *samples, sf_count_t frame) const
    {
        for (int channel = 0; channel < m_channels; ++channel)
            if (std::fabs(samples[frame * m_channels + channel]) >= float(SoundThreshold))
                return true;
        return false;
    }

    void findSound(const float *samples, sf_count_t frames)
    {
        if (m_measures.firstSoundFrame < 0) {
            for (sf_count_t frame = 0; frame < frames; ++frame) {
                if (soundAt(samples, frame)) {
                    m_measures.firstSoundFrame = m_frame + frame;
                    break;
                }
            }
        }
        for (sf_count_t frame = frames - 1; frame >= 0; --frame) {
            if (soundAt(samples, frame)) {
                m_measures.lastSoundFrame = m_frame + frame;
                break;
            }
        }
    }

    void countClips(const float *samples, sf_count_t frames)
    {
        for (sf_count_t frame = 0; frame < frames; ++frame) {
            for (int channel = 0; channel < m_channels; ++channel) {
                qint64 &run = m_runs[size_t(channel)];
                if (std::fabs(samples[frame * m_channels + channel]) < FullScale) {
                    run = 0;
                    continue;
                }
                ++run;
                // The run's first samples count once it is long enough.
                if (run == ClipRun)
                    m_measures.clippedSamples += ClipRun;
                else if (run > ClipRun)
                    ++m_measures.clippedSamples;
            }
        }
    }

    std::vector<qint64> m_runs;
    int m_channels;
    qint64 m_frame = 0;
    double m_peak = 0;
    double m_sumSquares = 0;
    TakeMeasures m_measures;
};

QString Seconds(double seconds)
{
    return QString::number(seconds, 'f', 2);
}

} // namespace

double ToDbfs(double level)
{
    if (level <= 0)
        return SilenceFloorDbfs;
    return std::max(SilenceFloorDbfs, 20.0 * std::log10(level));
}

TakeMeasures MeasureTake(const QString &path)
{
    TakeMeasures failed;
    if (!QFile::exists(path)) {
        failed.error = QStringLiteral("файл не найден");
        return failed;
    }
    SF_INFO info{};
    const SoundFileHandle file = OpenSoundFile(path, SFM_READ, info);
    if (!file) {
        failed.error = QString::fromUtf8(sf_strerror(nullptr));
        return failed;
    }
    if (info.channels < 1 || info.samplerate < 1) {
        failed.error = QStringLiteral("неверный заголовок");
        return failed;
    }
    Scanner scanner(info.channels);
    std::vector<float> block(size_t(BlockFrames * info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(file.get(), block.data(), BlockFrames);
        if (got <= 0)
            break;
        scanner.add(block.data(), got);
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        failed.error = QString::fromUtf8(sf_strerror(file.get()));
        return failed;
    }
    return scanner.finish(info.samplerate);
}

TakeCheckResult JudgeTake(const QString &file, const TakeMeasures &stored, qint64 clippedSamples)
{
    TakeCheckResult result;
    result.file = file;
    if (!stored.readable()) {
        result.peakDbfs = result.rmsDbfs = SilenceFloorDbfs;
        result.verdict = QStringLiteral("unreadable");
        result.problem = QStringLiteral("Файл не читается: ") + stored.error;
        return result;
    }
    const double rate = stored.rate;
    result.durationS = double(stored.frames) / rate;
    result.peakDbfs = ToDbfs(stored.peak);
    result.rmsDbfs = ToDbfs(stored.rms);
    result.clippedSamples = clippedSamples;
    const qint64 leading = stored.hasSound() ? stored.firstSoundFrame : stored.frames;
    const qint64 trailing = stored.hasSound() ? stored.frames - 1 - stored.lastSoundFrame : 0;
    result.leadingSilenceS = double(leading) / rate;
    result.trailingSilenceS = double(trailing) / rate;
    const double soundS = double(stored.frames - leading - trailing) / rate;
    // Sound too faint to reach the trim's threshold is a quiet take, not an empty one.
    if (stored.peak <= 0) {
        result.verdict = QStringLiteral("empty");
        result.problem = stored.frames == 0 ? QStringLiteral("Запись пуста")
                                            : QStringLiteral("В записи нет звука, только тишина");
    } else if (clippedSamples > 0) {
        result.verdict = QStringLiteral("clipped");
        result.problem = QStringLiteral("Перегрузка: ") + QString::number(clippedSamples) +
                         QStringLiteral(" отсчётов на пределе");
    } else if (result.peakDbfs < QuietPeakDbfs) {
        result.verdict = QStringLiteral("quiet");
        result.problem = QStringLiteral("Слишком тихо: пик ") +
                         QString::number(result.peakDbfs, 'f', 1) + QStringLiteral(" дБ");
    } else if (soundS < ShortestSoundS) {
        result.verdict = QStringLiteral("short");
        result.problem = QStringLiteral("Подозрительно короткий звук: ") + Seconds(soundS) +
                         QStringLiteral(" с");
    } else {
        result.verdict = QStringLiteral("ok");
    }
    return result;
}

TakeCheckResult CheckTakeFile(const QString &path)
{
    // SoX picks a .wav file's reader by its name and takes only RIFF (or RIFX)
    // data; every export fails on another container that the sound library reads.
    QFile file(path);
    const QByteArray magic = file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
    TakeMeasures measures;
    if (path.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive) && magic != "RIFF" &&
        magic != "RIFX")
        measures.error = QStringLiteral("не файл RIFF WAVE, SoX его не прочтёт");
    else
        measures = MeasureTake(path);
    TakeCheckResult result =
        JudgeTake(TakeNames::BareName(path), measures, measures.clippedSamples);
    // One verdict per take: what the window marked as the take was stored.
    if (const auto stored = StoredVerdict::Read(path); stored && measures.readable()) {
        result.verdict = stored->verdict;
        result.problem = stored->problem;
    }
    return result;
}

} // namespace lexivo
