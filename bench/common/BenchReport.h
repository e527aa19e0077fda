#pragma once

#include <QString>
#include <QTextStream>

#include <map>
#include <vector>

namespace lexivo
{

// Seconds of each named run, one figure per round; -1 for a run that failed.
using BenchTimes = std::map<QString, std::vector<double>>;

// The middle figure, which one slow round does not move; -1 when there is none.
double Median(std::vector<double> values);

// One line: the median of `name` beside that of `reference`, measured in the
// same rounds, and their ratio against its goal.
void ReportRatio(QTextStream &report, const BenchTimes &times, const QString &name,
                 const QString &reference, const QString &goal);

} // namespace lexivo
