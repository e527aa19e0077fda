/*
 * Measures how loud a sound file is and works out the gain that takes it to a target. The file is
 * read in blocks into one libebur128 state, which yields both the integrated loudness and the true
 * peak; the first stretch of samples is also kept aside, because a take too short for a gating
 * block is measured a second time from that copy. The gain is then computed from the finished
 * measure alone, without touching the file again.
 */
#include "Loudness.h"

#include "SoundFileHandle.h"

#include <QFile>

#include <ebur128.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace lexivo
{

namespace
{

constexpr double Floor = -144.0;
constexpr double PeakMargin = 0.01;
constexpr sf_count_t BlockFrames = 8192;

// ebur128_destroy wants the address of the pointer and sets it to null; here that is the local
// copy, while unique_ptr drops its own.
struct StateFree {
    void operator()(ebur128_state *state) const { ebur128_destroy(&state); }
};
using State = std::unique_ptr<ebur128_state, StateFree>;

State NewState(int channels, int rate, int mode)
{
    State state(ebur128_init(unsigned(channels), static_cast<unsigned long>(rate), mode));
    // A mono take is played on both speakers: dual mono counts it twice.
    if (state && channels == 1)
        ebur128_set_channel(state.get(), 0, EBUR128_DUAL_MONO);
    return state;
}

// Zero has no logarithm, so silence gives Floor, as does a value that is not finite.
double ToDb(double value)
{
    return std::isfinite(value) && value > 0 ? std::max(Floor, 20.0 * std::log10(value)) : Floor;
}

// With no block past the gates libebur128 reports minus infinity; Floor stands in for it, and
// hasLoudness() tests against that same value.
double GlobalLufs(ebur128_state *state)
{
    double lufs = -HUGE_VAL;
    if (ebur128_loudness_global(state, &lufs) != EBUR128_SUCCESS || !std::isfinite(lufs))
        return Floor;
    return std::max(Floor, lufs);
}

double TruePeak(ebur128_state *state, int channels)
{
    double peak = 0;
    for (int channel = 0; channel < channels; ++channel) {
        double value = 0;
        if (ebur128_true_peak(state, unsigned(channel), &value) == EBUR128_SUCCESS)
            peak = std::max(peak, value);
    }
    return ToDb(peak);
}

// The loudness of a take shorter than one block, repeated until it fills one.
double RepeatedLufs(const std::vector<float> &samples, int channels, int rate)
{
    const State state = NewState(channels, rate, EBUR128_MODE_I);
    const size_t frames = samples.size() / size_t(channels);
    if (!state || frames == 0)
        return Floor;
    const auto blockFrames = size_t(std::ceil(GatingBlockSeconds * rate));
    // Feeds whole copies until the block is full: at 44100 Hz it needs 17640 frames, so a take of
    // 5000 frames goes in four times.
    for (size_t fed = 0; fed < blockFrames; fed += frames)
        ebur128_add_frames_float(state.get(), samples.data(), frames);
    return GlobalLufs(state.get());
}

} // namespace

bool LoudnessMeasure::hasLoudness() const
{
    return readable() && integratedLufs > Floor;
}

LoudnessMeasure MeasureLoudness(const QString &path)
{
    LoudnessMeasure measure;
    if (!QFile::exists(path)) {
        measure.error = QStringLiteral("файл не найден");
        return measure;
    }
    SF_INFO info{};
    const SoundFileHandle file = OpenSoundFile(path, SFM_READ, info);
    if (!file) {
        measure.error = QString::fromUtf8(sf_strerror(nullptr));
        return measure;
    }
    const State state =
        NewState(info.channels, info.samplerate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    // Both values must be positive before they size the buffers below.
    if (info.channels < 1 || info.samplerate < 1 || !state) {
        measure.error = QStringLiteral("неверный заголовок");
        return measure;
    }
    const auto blockFrames = sf_count_t(std::ceil(GatingBlockSeconds * info.samplerate));
    std::vector<float> block(size_t(BlockFrames * info.channels));
    std::vector<float> start; // the first block's worth, for a take shorter than that
    sf_count_t frames = 0;
    for (;;) {
        const sf_count_t got = sf_readf_float(file.get(), block.data(), BlockFrames);
        if (got <= 0)
            break;
        ebur128_add_frames_float(state.get(), block.data(), size_t(got));
        // May run past one block by part of a read. That does no harm, since the copy is used only
        // when the whole take is shorter than a block, and then it holds all of it.
        if (frames < blockFrames)
            start.insert(start.end(), block.begin(), block.begin() + got * info.channels);
        frames += got;
    }
    // A read returns 0 at the end of the file and on failure alike, so the loop's end alone does
    // not prove that the file was read whole.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        measure.error = QString::fromUtf8(sf_strerror(file.get()));
        return measure;
    }
    measure.truePeakDbtp = TruePeak(state.get(), info.channels);
    measure.shorterThanBlock = frames < blockFrames;
    measure.integratedLufs = measure.shorterThanBlock
                                 ? RepeatedLufs(start, info.channels, info.samplerate)
                                 : GlobalLufs(state.get());
    return measure;
}

LoudnessGain GainToTarget(const LoudnessMeasure &measure, double targetLufs)
{
    LoudnessGain gain;
    if (!measure.hasLoudness())
        return gain;
    gain.gainDb = targetLufs - measure.integratedLufs;
    // The most gain the peak allows. A take at -30 LUFS with a true peak of -10 dBTP would need 14
    // dB to reach -16 LUFS, but gets -1 - 0.01 + 10 = 8.99 dB and is marked as held.
    const double highest = LoudnessPeakLimitDbtp - PeakMargin - measure.truePeakDbtp;
    if (gain.gainDb > highest) {
        gain.gainDb = highest;
        gain.heldAtPeakLimit = true;
    }
    return gain;
}

} // namespace lexivo
