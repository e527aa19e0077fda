#include "OutputPathCheck.h"

#include "ConversionEngine.h"
#include "IndexFile.h"
#include "OutputWords.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace lexivo
{

namespace
{

// Links are followed this deep at most; a longer chain cannot be written through.
const int LinkDepth = 40;

QString ResolvedFrom(const QString &path, int depth)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // A dangling link: writing creates its target.
    if (info.isSymLink() && depth < LinkDepth)
        return ResolvedFrom(QDir(info.absolutePath()).absoluteFilePath(info.symLinkTarget()),
                            depth + 1);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

} // namespace

QString OutputPathCheck::Resolved(const QString &path)
{
    return ResolvedFrom(path, 0);
}

QString OutputPathCheck::Refusal(const QString &takesFolder, const QStringList &takeNames,
                                 const QStringList &outputs)
{
    const QDir folder(takesFolder);
    const QString canonicalFolder = Resolved(takesFolder);
    QHash<QString, QString> takeOf; // every path that names a take → its name
    for (const QString &name : takeNames) {
        takeOf.insert(QDir(canonicalFolder).filePath(name), name);
        // A take that is not a link (one lstat) is that file of the resolved
        // folder; resolving each of thousands of takes cost a merge a tenth.
        const QString path = folder.filePath(name);
        if (name.contains(QLatin1Char('/')) || QFileInfo(path).isSymLink())
            takeOf.insert(Resolved(path), name);
    }
    for (const QString &output : outputs) {
        const auto take = takeOf.constFind(Resolved(output));
        if (take != takeOf.constEnd())
            return QStringLiteral("Файл \"%1\" — это запись \"%2\" из папки \"%3\": экспорт "
                                  "записал бы поверх неё. Выберите другое имя или папку.")
                .arg(output, *take, takesFolder);
    }
    return QString();
}

QString OutputPathCheck::ForConversion(const ConversionSettings &settings,
                                       const QStringList &takeNames)
{
    QStringList targets;
    for (const QString &word : OutputWords::Unique(takeNames, Qt::CaseInsensitive))
        targets << ConversionEngine::TargetPathOf(word, settings);
    return Refusal(settings.takesFolder, takeNames, targets);
}

QString OutputPathCheck::ForMerge(const QString &takesFolder, const QStringList &takeNames,
                                  const QString &outputPath)
{
    return Refusal(takesFolder, takeNames, {outputPath, IndexFile::PathFor(outputPath)});
}

QString OutputPathCheck::ForDatabase(const QString &takesFolder, const QStringList &takeNames,
                                     const QString &databasePath)
{
    return Refusal(takesFolder, takeNames, {databasePath});
}

} // namespace lexivo
