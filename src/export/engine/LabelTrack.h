#pragma once

#include <QString>
#include <QStringList>

namespace lexivo
{

// The label track beside a merged file, as audio editors import it: one line
// "start TAB end TAB word" per take, seconds with a decimal point, UTF-8.
// Times come from frame counts, so each start falls on the take's first sample.
class LabelTrack
{
public:
    // The output path without its extension, followed by ".labels.txt".
    static QString PathFor(const QString &outputPath);
    // Seconds to the microsecond: rounding back to samples is exact below 1 MHz.
    static QString Seconds(double seconds);

    void clear() { m_lines.clear(); }
    void addLabel(const QString &word, qint64 startFrame, qint64 frames, int rate);
    const QStringList &lines() const { return m_lines; }

    // Writes the file in one step; false with `error` set when it cannot.
    bool save(const QString &path, QString *error) const;

private:
    QStringList m_lines;
};

} // namespace lexivo
