/*
 * Gathers a take's check and, on request, its loudness, and formats seconds with three decimals
 * and decibels with one.
 */
#include "TakeFigures.h"

namespace lexivo
{

TakeFigures FiguresOf(const QString &path, bool withLoudness)
{
    TakeFigures figures;
    figures.check = CheckTakeFile(path);
    if (withLoudness)
        figures.loudness = MeasureLoudness(path);
    return figures;
}

namespace FigureText
{

QString Seconds(double seconds)
{
    return QString::number(seconds, 'f', 3);
}

QString Decibels(double decibels)
{
    return QString::number(decibels, 'f', 1);
}

} // namespace FigureText

} // namespace lexivo
