/*
 * Converts between words and take file names by adding or cutting one fixed extension, with plain
 * string work that never looks at the disk. The tests for a word build on each other: a new take's
 * word must first pass the file name test, then the one for index lines. The remaining functions
 * prepare names and words for messages.
 */
#include "TakeNames.h"

#include <QFile>
#include <QHash>

namespace lexivo
{

namespace
{

const QLatin1String TakeExtension(".wav");
// The longest file name the system takes, in bytes.
const qsizetype FileNameMax = 255;

} // namespace

QString TakeNames::FileNameFor(const QString &word)
{
    return word + TakeExtension;
}

bool TakeNames::CanNameFile(const QString &word)
{
    // The limit counts encoded bytes, extension included: in UTF-8, 125 Cyrillic letters make 250
    // + 4 = 254 and pass, 126 make 256 and fail.
    return !word.isEmpty() && !word.startsWith(QLatin1Char('.')) &&
           !word.contains(QLatin1Char('/')) && !word.contains(QChar(0)) &&
           QFile::encodeName(FileNameFor(word)).size() <= FileNameMax;
}

bool TakeNames::CanNameNewTake(const QString &word)
{
    return CanNameFile(word) && FitsIndexLine(word);
}

QString TakeNames::BareName(const QString &takeName)
{
    return takeName.mid(takeName.lastIndexOf(QLatin1Char('/')) + 1);
}

QString TakeNames::WordOf(const QString &takeName)
{
    const QString name = BareName(takeName);
    // A bare ".wav" is no longer than the extension and so stands for no word.
    if (name.size() <= TakeExtension.size() || !name.endsWith(TakeExtension, Qt::CaseInsensitive))
        return QString();
    return name.chopped(TakeExtension.size());
}

bool TakeNames::FitsIndexLine(const QString &takeName)
{
    for (const QChar c : takeName)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return false;
    return true;
}

QString TakeNames::Shown(const QString &takeName)
{
    QString shown = takeName;
    shown.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    shown.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    shown.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return shown;
}

QString TakeNames::RepeatedWordsNote(const QStringList &words)
{
    QHash<QString, int> counts;
    QStringList repeated;
    // A word is noted just as its count reaches two, so "a", "b", "a", "a" name "a" once.
    for (const QString &word : words)
        if (++counts[word] == 2)
            repeated << QLatin1Char('"') + word + QLatin1Char('"');
    if (repeated.isEmpty())
        return QString();
    return QStringLiteral("Одно слово у нескольких записей (их строки не различить, у каждой "
                          "свой звук): ") +
           repeated.join(QStringLiteral(", "));
}

} // namespace lexivo
