/*
 * Measures how often a repeat and a different word fall under the likeness threshold, with plain
 * length comparison as the yardstick. DictionaryWords() gives a sorted list, from which
 * MeasureRepeats() takes neighbouring words at even steps, has them spoken and compares both
 * second sayings with the same first one.
 */
#include "RepeatPairs.h"

#include "SpokenFeed.h"
#include "SpokenLikeness.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace lexivo
{

namespace
{

const QString Dictionary = QStringLiteral("/usr/share/hunspell/ru_RU.dic");
const QStringList Voices{"ru", "ru+f2", "ru+m3", "ru+f4"};
// Takes within this share of each other's length count as the same word
// when only lengths are compared.
constexpr double LengthTolerance = 0.15;

std::optional<QStringList> DictionaryWords(QString *error)
{
    QFile file(Dictionary);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = Dictionary + QStringLiteral(": ") + file.errorString() +
                 QStringLiteral(" (apt install hunspell-ru)");
        return std::nullopt;
    }
    // Drops capitals, hyphens and very short or long entries. The letter ё is listed apart because
    // it lies outside the range а-я.
    const QRegularExpression word(QStringLiteral("^[а-яё]{3,12}$"));
    QStringList words;
    file.readLine(); // the count
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Cuts off the affix flags that follow the slash in a hunspell entry.
        const QString bare = line.section(QLatin1Char('/'), 0, 0);
        if (word.match(bare).hasMatch())
            words << bare;
    }
    words.sort();
    words.removeDuplicates();
    return words;
}

// The difference is taken as a share of the longer take: 10000 and 9000 samples are alike, 10000
// and 8000 are not.
bool AlikeByLength(size_t a, size_t b)
{
    return double(std::max(a, b) - std::min(a, b)) <= LengthTolerance * double(std::max(a, b));
}

} // namespace

std::optional<RepeatFigures> MeasureRepeats(int pairs, QString *error)
{
    const auto words = DictionaryWords(error);
    if (!words)
        return std::nullopt;
    RepeatFigures figures;
    // Spreads the pairs over the whole dictionary: 10001 words and 100 pairs give a step of 100.
    // With fewer words than pairs the step is 1 and the loop ends at the last word.
    const qsizetype step = std::max<qsizetype>(1, (words->size() - 1) / std::max(1, pairs));
    for (int k = 0; k < pairs && k * step + 1 < words->size(); ++k) {
        const QString &first = words->at(k * step);
        const QString &next = words->at(k * step + 1);
        const QStringList voice{"-v", Voices.at(k % Voices.size())};
        // First sayings run at 165 to 195 words a minute and second ones at 130 to 150, so the
        // second is slower in each pair.
        const QStringList once = voice + QStringList{"-s", QString::number(165 + k % 4 * 10)};
        const QStringList again = voice + QStringList{"-s", QString::number(130 + k % 3 * 10)};
        int rate = 0;
        const auto a1 = SpokenFeed::Say(first, once, &rate, error);
        const auto a2 = SpokenFeed::Say(first, again, &rate, error);
        const auto b2 = SpokenFeed::Say(next, again, &rate, error);
        if (!a1 || !a2 || !b2)
            return std::nullopt;
        const auto f1 = SpokenLikeness::Of(*a1, rate);
        const double same = SpokenLikeness::Distance(f1, SpokenLikeness::Of(*a2, rate));
        const double other = SpokenLikeness::Distance(f1, SpokenLikeness::Of(*b2, rate));
        figures.sameDistances.push_back(same);
        figures.otherDistances.push_back(other);
        figures.caught += same <= SpokenLikeness::SameWordDistance ? 1 : 0;
        figures.wronglyRefused += other <= SpokenLikeness::SameWordDistance ? 1 : 0;
        figures.caughtByLength += AlikeByLength(a1->size(), a2->size()) ? 1 : 0;
        figures.wronglyByLength += AlikeByLength(a1->size(), b2->size()) ? 1 : 0;
        ++figures.pairs;
    }
    return figures;
}

} // namespace lexivo
