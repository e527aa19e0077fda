/*
 * Small helpers for file names, paths and sizes that keep no state. The path functions work on the
 * text alone and never look at the disk; only the size helper does.
 */
#include "SharedHelpers.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace lexivo
{

QString WithoutExtension(const QString &text)
{
    // "a.b.wav" gives "a.b". The whole text is searched, so a dot in a folder name counts too.
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : text.left(dot);
}

QString WithExtension(const QString &name, const QString &extension)
{
    // Only the name is lowered, so the extension must be passed in lower case, with its dot if one
    // is wanted.
    if (name.right(extension.size()).toLower() == extension)
        return name;
    return name + extension;
}

QString ReplaceAll(const QString &text, const QString &pattern, const QString &replacement)
{
    // QString::replace with an empty pattern would insert the replacement between the characters.
    if (pattern.isEmpty())
        return text;
    QString result = text;
    return result.replace(pattern, replacement, Qt::CaseSensitive);
}

qint32 FileSizeOf(const QString &path)
{
    const QFileInfo info(path);
    // A folder gives 0 as well.
    if (!info.exists() || !info.isFile())
        return 0;
    // A signed 32-bit size: the database column and the callers keep sizes in that width.
    return static_cast<qint32>(static_cast<quint32>(info.size() & 0xFFFFFFFFu));
}

QString ProgramDirOf(const QString &executablePath)
{
    // The rightmost separator of any kind wins, whatever the platform.
    int cut = -1;
    for (const QChar separator : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':')})
        cut = qMax(cut, executablePath.lastIndexOf(separator));
    if (cut < 0)
        return QString();
    const QString withSeparator = executablePath.left(cut + 1);
    const QChar last = withSeparator.back();
    // "C:a.exe" gives "C:", since the colon belongs to the drive.
    if (last == QLatin1Char(':'))
        return withSeparator;
    if (cut == 0)
        return withSeparator; // the root folder "/"
    const QChar before = withSeparator.at(cut - 1);
    // "C:\a.exe" keeps "C:\", while "C:\bin\a.exe" gives "C:\bin".
    if (before == QLatin1Char(':') || before == QLatin1Char('\\') || before == QLatin1Char('/'))
        return withSeparator;
    return withSeparator.left(cut);
}

QString JoinPath(const QString &folder, const QString &name)
{
    return folder + QDir::separator() + name;
}

} // namespace lexivo
