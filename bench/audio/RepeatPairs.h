#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace lexivo
{

// How well the sitting's repeat check tells a word said again from the next
// word of a list: adjacent words of the Russian hunspell dictionary (as close
// as neighbours in a sorted list get), each pair said by one espeak-ng voice,
// the first word at one speed, then again and the second word at another.
struct RepeatFigures {
    int pairs = 0;
    int caught = 0;         // the word said again taken for a repeat
    int wronglyRefused = 0; // the next word taken for a repeat
    int caughtByLength = 0; // the same, judged by the takes' lengths alone
    int wronglyByLength = 0;
    std::vector<double> sameDistances;
    std::vector<double> otherDistances;
};

std::optional<RepeatFigures> MeasureRepeats(int pairs, QString *error);

} // namespace lexivo
