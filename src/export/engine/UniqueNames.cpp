/*
 * Turns each requested name into one not given before by remembering a comparison key for every
 * name handed out.
 */
#include "UniqueNames.h"

namespace lexivo
{

QString UniqueNames::Key(const QString &name)
{
    return name.normalized(QString::NormalizationForm_C).toCaseFolded();
}

QString UniqueNames::claim(const QString &name)
{
    QString unique = name;
    if (isTaken(unique)) {
        // A dot at position 0 starts no extension: a second "a.wav" becomes "a_2.wav", a second
        // ".wav" becomes ".wav_2".
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        const QString stem = dot > 0 ? name.left(dot) : name;
        const QString extension = dot > 0 ? name.mid(dot) : QString();
        for (int suffix = 2; isTaken(unique); ++suffix)
            unique = stem + QStringLiteral("_%1").arg(suffix) + extension;
        ++m_renamed;
    }
    m_taken.insert(Key(unique));
    return unique;
}

} // namespace lexivo
