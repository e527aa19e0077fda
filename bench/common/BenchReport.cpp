/*
 * Turns the per-round seconds of two named runs into one report line by taking each run's median
 * and dividing the first by the second.
 */
#include "BenchReport.h"

#include <algorithm>

namespace lexivo
{

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // With an even count this picks the upper middle figure: {1, 2, 3, 4} gives index 2, so 3.
    return values.empty() ? -1 : values[values.size() / 2];
}

void ReportRatio(QTextStream &report, const BenchTimes &times, const QString &name,
                 const QString &reference, const QString &goal)
{
    const auto median = [&](const QString &run) {
        const auto found = times.find(run);
        return found == times.end() ? -1 : Median(found->second);
    };
    const double mine = median(name), theirs = median(reference);
    report << QStringLiteral("%1 %2 s  vs %3 %4 s  = %5x   (goal %6)\n")
                  .arg(name, -28)
                  .arg(mine, 7, 'f', 2)
                  .arg(reference, -30)
                  .arg(theirs, 7, 'f', 2)
                  .arg(mine / theirs, 0, 'f', 2)
                  .arg(goal);
}

} // namespace lexivo
