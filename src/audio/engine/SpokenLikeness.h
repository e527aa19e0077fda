#pragma once

#include <vector>

namespace lexivo
{

// How alike two utterances sound, whoever says them and however fast: each
// is turned into mel-frequency cepstra per 10 ms frame (level and microphone
// colour taken out by removing their mean), and the two sequences are aligned
// in time by dynamic time warping. The distance is the aligned frames' mean
// difference: small for the same word said twice, larger for two words.
class SpokenLikeness
{
public:
    using Features = std::vector<std::vector<float>>;

    // At or below this distance two utterances are taken for the same word.
    static constexpr double SameWordDistance = 13;

    static Features Of(const std::vector<float> &samples, int rate);
    // Infinity when either has no frames.
    static double Distance(const Features &a, const Features &b);
    static bool SameWord(const Features &a, const Features &b)
    {
        return Distance(a, b) <= SameWordDistance;
    }
};

} // namespace lexivo
