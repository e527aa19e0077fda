/*
 * Collects label lines in memory and writes them as one UTF-8 text in save().
 */
#include "LabelTrack.h"

#include "SharedHelpers.h"
#include "WholeFileWrite.h"

namespace lexivo
{

QString LabelTrack::PathFor(const QString &outputPath)
{
    return WithoutExtension(outputPath) + QStringLiteral(".labels.txt");
}

QString LabelTrack::Seconds(double seconds)
{
    return QString::number(seconds, 'f', 6);
}

void LabelTrack::addLabel(const QString &word, qint64 startFrame, qint64 frames, int rate)
{
    // The end is computed from summed frames, so it matches the next take's start exactly: 22050
    // frames from 0 at 22050 Hz give 0.000000 and 1.000000.
    m_lines << Seconds(double(startFrame) / rate) + QLatin1Char('\t') +
                   Seconds(double(startFrame + frames) / rate) + QLatin1Char('\t') + word;
}

bool LabelTrack::save(const QString &path, QString *error) const
{
    QString text;
    for (const QString &line : m_lines)
        text += line + QLatin1Char('\n');
    return WriteWholeFile(path, text.toUtf8(), error);
}

} // namespace lexivo
