/*
 * Turns speech samples into a sequence of 12-number frames and measures how far two such sequences
 * lie apart. Of() takes a 25 ms window every 10 ms through pre-emphasis, a Hamming window, an FFT,
 * mel bands, a logarithm and a cosine transform, then removes the mean over the utterance.
 * Distance() finds the cheapest alignment of two results and divides its cost by their summed
 * lengths, so that long and short utterances share one scale.
 */
#include "SpokenLikeness.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace lexivo
{

namespace
{

constexpr double WindowMs = 25;
constexpr double HopMs = 10;
constexpr int Bands = 26;
constexpr int Cepstra = 12; // the first, overall level, is left out
constexpr double LowestHz = 80;
constexpr double HighestHz = 7600;

// Nearly linear at low frequencies and logarithmic above: 1000 Hz gives about 1000. Hz() is the
// inverse.
double Mel(double hz)
{
    return 2595 * std::log10(1 + hz / 700);
}

double Hz(double mel)
{
    return 700 * (std::pow(10, mel / 2595) - 1);
}

struct FftwFree {
    void operator()(void *p) const { fftwf_free(p); }
};
struct PlanFree {
    void operator()(fftwf_plan_s *p) const { fftwf_destroy_plan(p); }
};

// Triangular mel bands over the bins of one spectrum.
std::vector<std::vector<float>> MelBands(int fftSize, int rate)
{
    const int bins = fftSize / 2 + 1;
    // No band may reach past half the sample rate: at 8000 Hz the top is 4000, not 7600.
    const double top = std::min(HighestHz, rate / 2.0);
    // Edges lie evenly in mel and are kept as fractional bins: 80 Hz at rate 16000 and FFT size
    // 512 is bin 2.56. Each band rises from its edge to the next and falls to the one after, so 26
    // bands need 28 edges.
    std::vector<double> edges(Bands + 2);
    for (int i = 0; i < Bands + 2; ++i)
        edges[size_t(i)] =
            Hz(Mel(LowestHz) + (Mel(top) - Mel(LowestHz)) * i / (Bands + 1)) * fftSize / rate;
    std::vector<std::vector<float>> bands(Bands, std::vector<float>(size_t(bins), 0.0f));
    for (int band = 0; band < Bands; ++band) {
        const double low = edges[size_t(band)];
        const double mid = edges[size_t(band + 1)];
        const double high = edges[size_t(band + 2)];
        for (int bin = 0; bin < bins; ++bin) {
            const double weight = bin < mid ? (bin - low) / std::max(1e-9, mid - low)
                                            : (high - bin) / std::max(1e-9, high - mid);
            bands[size_t(band)][size_t(bin)] = float(std::max(0.0, weight));
        }
    }
    return bands;
}

void RemoveMean(SpokenLikeness::Features &features)
{
    if (features.empty())
        return;
    std::vector<double> mean(Cepstra, 0.0);
    for (const auto &frame : features)
        for (int c = 0; c < Cepstra; ++c)
            mean[size_t(c)] += frame[size_t(c)];
    for (auto &frame : features)
        for (int c = 0; c < Cepstra; ++c)
            frame[size_t(c)] -= float(mean[size_t(c)] / double(features.size()));
}

} // namespace

SpokenLikeness::Features SpokenLikeness::Of(const std::vector<float> &samples, int rate)
{
    Features features;
    const auto window = size_t(rate * WindowMs / 1000);
    // At 16000 Hz the window is 400 samples and the hop 160. A hop of at least 1 keeps the frame
    // loop moving at very low rates.
    const auto hop = std::max<size_t>(1, size_t(rate * HopMs / 1000));
    if (rate <= 0 || samples.size() < window)
        return features;
    int fftSize = 1;
    // The next power of two, 512 for a window of 400; the samples past the window stay zero.
    while (size_t(fftSize) < window)
        fftSize *= 2;
    const int bins = fftSize / 2 + 1;
    std::unique_ptr<float, FftwFree> in(fftwf_alloc_real(size_t(fftSize)));
    std::unique_ptr<fftwf_complex, FftwFree> out(fftwf_alloc_complex(size_t(bins)));
    std::unique_ptr<fftwf_plan_s, PlanFree> plan(
        fftwf_plan_dft_r2c_1d(fftSize, in.get(), out.get(), FFTW_ESTIMATE));
    const auto bands = MelBands(fftSize, rate);
    std::vector<float> hamming(window);
    for (size_t i = 0; i < window; ++i)
        hamming[i] = float(0.54 - 0.46 * std::cos(2 * M_PI * double(i) / double(window - 1)));

    std::vector<double> logBands(Bands);
    for (size_t at = 0; at + window <= samples.size(); at += hop) {
        std::fill(in.get(), in.get() + fftSize, 0.0f);
        for (size_t i = 0; i < window; ++i) {
            // Pre-emphasis looks one sample back, even before the window; only the recording's
            // first sample has none and uses 0.
            const float previous = at + i > 0 ? samples[at + i - 1] : 0.0f;
            in.get()[i] = (samples[at + i] - 0.97f * previous) * hamming[i];
        }
        fftwf_execute(plan.get());
        for (int band = 0; band < Bands; ++band) {
            // The small floor keeps the logarithm finite in digital silence.
            double energy = 1e-10;
            for (int bin = 0; bin < bins; ++bin) {
                const float weight = bands[size_t(band)][size_t(bin)];
                if (weight > 0) {
                    const auto &c = out.get()[bin];
                    energy += weight * (double(c[0]) * c[0] + double(c[1]) * c[1]);
                }
            }
            logBands[size_t(band)] = std::log(energy);
        }
        std::vector<float> cepstra(Cepstra);
        // Starts at 1 because coefficient 0 would be the plain sum of the band logarithms, the
        // overall level; coefficient c is stored at c - 1.
        for (int c = 1; c <= Cepstra; ++c) {
            double sum = 0;
            for (int band = 0; band < Bands; ++band)
                sum += logBands[size_t(band)] * std::cos(M_PI * c * (band + 0.5) / Bands);
            cepstra[size_t(c - 1)] = float(sum);
        }
        features.push_back(std::move(cepstra));
    }
    RemoveMean(features);
    return features;
}

double SpokenLikeness::Distance(const Features &a, const Features &b)
{
    if (a.empty() || b.empty())
        return std::numeric_limits<double>::infinity();
    const size_t rows = a.size();
    const size_t columns = b.size();
    // Euclidean distance of two frames; b's frames must hold at least as many values as a's.
    const auto frameDistance = [&](size_t i, size_t j) {
        double sum = 0;
        for (size_t c = 0; c < a[i].size(); ++c) {
            const double d = double(a[i][c]) - b[j][c];
            sum += d * d;
        }
        return std::sqrt(sum);
    };
    // Two rows of the cost table at a time; a step along both sequences
    // counts twice, so that every path weighs rows + columns steps.
    const double none = std::numeric_limits<double>::infinity();
    std::vector<double> previous(columns + 1, none);
    std::vector<double> current(columns + 1, none);
    // The only free starting cell, so every path begins at the first frames of both.
    previous[0] = 0;
    for (size_t i = 1; i <= rows; ++i) {
        // After the first swap this row holds the starting 0; left there, a path could skip a's
        // first frame at no cost.
        current[0] = none;
        for (size_t j = 1; j <= columns; ++j) {
            const double d = frameDistance(i - 1, j - 1);
            // With three frames each and every d equal to 4, the diagonal costs 3 * 8 = 24, and 24
            // / 6 gives 4 again.
            current[j] = std::min({previous[j - 1] + 2 * d, previous[j] + d, current[j - 1] + d});
        }
        std::swap(previous, current);
    }
    // The last swap left the finished row in previous.
    return previous[columns] / double(rows + columns);
}

} // namespace lexivo
