#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace lexivo
{

// The index beside a merged file: one line per take, "word TAB length TAB start",
// the numbers in seconds, each line ending in CR LF, the text in the locale's
// ANSI code page.
class IndexFile
{
public:
    // The output path without its extension, followed by ".dat".
    static QString PathFor(const QString &outputPath);
    // Up to 15 significant digits, a point as decimal separator: 1.234, 2.5, 0.
    static QString Number(double seconds);

    void clear();
    void addLine(const QString &word, double lengthSeconds, double startSeconds);
    const QStringList &lines() const { return m_lines; }
    // The words that the code page cannot hold, in order, each once.
    const QStringList &unmappableWords() const { return m_unmappable; }

    // Writes the file; false with `error` set when it cannot.
    bool save(const QString &path, QString *error) const;

private:
    QLocale m_locale = QLocale::system();
    QStringList m_lines;
    QStringList m_unmappable;
};

} // namespace lexivo
