/*
 * Stores a map from word to problem text as lines of a file and reads it back, with no state
 * between calls. Write() replaces the whole content, so a caller changing one entry must pass the
 * others too.
 */
#include "TakeProblemsFile.h"

#include "SharedHelpers.h"
#include "WholeFileWrite.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

namespace lexivo
{

namespace TakeProblemsFile
{

QString PathIn(const QString &takesFolder)
{
    return JoinPath(takesFolder, QStringLiteral(".lexivo.marks"));
}

QHash<QString, QString> Read(const QString &takesFolder)
{
    QHash<QString, QString> problems;
    QFile file(PathIn(takesFolder));
    // A missing file and one that cannot be opened both give an empty map, without a message.
    if (!file.open(QIODevice::ReadOnly))
        return problems;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // Both sides of the first tab must hold text: "cat", a tab and "noise" has its tab at 3
        // and gives the pair, while a line without a tab gives -1 and is skipped. Later tabs stay
        // in the problem, and the last line of a repeated word wins.
        if (tab > 0 && tab + 1 < line.size())
            problems.insert(line.left(tab), line.mid(tab + 1));
    }
    return problems;
}

QString Write(const QString &takesFolder, const QHash<QString, QString> &problems)
{
    const QString path = PathIn(takesFolder);
    if (problems.isEmpty()) {
        QFile file(path);
        // A file that is already absent is the wanted result, not a failure.
        if (file.exists() && !file.remove())
            return QStringLiteral("Не удалось удалить %1: %2").arg(path, file.errorString());
        return QString();
    }
    QStringList words = problems.keys();
    // A hash has no fixed order; sorting makes equal maps give equal files.
    std::sort(words.begin(), words.end());
    QByteArray text;
    for (const QString &word : words)
        text += (word + QLatin1Char('\t') + problems.value(word) + QLatin1Char('\n')).toUtf8();
    QString reason;
    if (!WriteWholeFile(path, text, &reason))
        return QStringLiteral("Не удалось записать %1: %2").arg(path, reason);
    return QString();
}

} // namespace TakeProblemsFile

} // namespace lexivo
