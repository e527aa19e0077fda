/*
 * Collects the index in memory, one line per take, and encodes and writes it as a whole in save().
 * Each word is tried against the code page as it is added, so the caller can report the unmappable
 * ones before saving.
 */
#include "IndexFile.h"

#include "SharedHelpers.h"
#include "TextEncoding.h"
#include "WholeFileWrite.h"

namespace lexivo
{

QString IndexFile::PathFor(const QString &outputPath)
{
    return WithoutExtension(outputPath) + QStringLiteral(".dat");
}

QString IndexFile::Number(double seconds)
{
    return QString::number(seconds, 'g', 15);
}

void IndexFile::clear()
{
    m_lines.clear();
    m_unmappable.clear();
}

void IndexFile::addLine(const QString &word, double lengthSeconds, double startSeconds)
{
    QString unmappable;
    // A trial run: the encoded bytes are dropped and only the unmappable characters matter.
    TextEncodings::Encode(word, TextEncoding::Ansi, nullptr, m_locale, &unmappable);
    if (!unmappable.isEmpty() && !m_unmappable.contains(word))
        m_unmappable << word;
    m_lines << word + QLatin1Char('\t') + Number(lengthSeconds) + QLatin1Char('\t') +
                   Number(startSeconds);
}

bool IndexFile::save(const QString &path, QString *error) const
{
    QString text;
    for (const QString &line : m_lines)
        text += line + QStringLiteral("\r\n");
    // When encoding gives no bytes, the file is not written.
    const std::optional<QByteArray> bytes =
        TextEncodings::Encode(text, TextEncoding::Ansi, error, m_locale);
    return bytes && WriteWholeFile(path, *bytes, error);
}

} // namespace lexivo
