/*
 * Writes a take's verdict to a hidden text file beside it and reads it back. The first line stamps
 * the take's size and modification time, the second holds the verdict, the third the problem text.
 * write() must follow the last change to the take, or Read() finds another stamp and returns
 * nothing.
 */
#include "StoredVerdict.h"

#include "FileErrorText.h"
#include "WholeFileWrite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lexivo
{

namespace
{

// "size mtime-in-ms": enough to tell the take it was written for.
QString Stamp(const QFileInfo &take)
{
    return QString::number(take.size()) + QLatin1Char(' ') +
           QString::number(take.lastModified().toMSecsSinceEpoch());
}

} // namespace

QString StoredVerdict::PathFor(const QString &takePath)
{
    const QFileInfo take(takePath);
    return take.dir().filePath(QLatin1Char('.') + take.fileName() + QStringLiteral(".verdict"));
}

std::optional<StoredVerdict> StoredVerdict::Read(const QString &takePath)
{
    const QFileInfo take(takePath);
    QFile file(PathFor(takePath));
    // A link could point anywhere: only a plain file beside the take counts.
    if (!take.isFile() || QFileInfo(file.fileName()).isSymLink() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.read(4096)).split(QLatin1Char('\n'));
    // A written file splits into four parts, the last one empty; fewer than three means it is
    // incomplete.
    if (lines.size() < 3 || lines.at(0) != Stamp(take) || lines.at(1).isEmpty())
        return std::nullopt;
    return StoredVerdict{lines.at(1), lines.at(2)};
}

QString StoredVerdict::write(const QString &takePath) const
{
    const QString path = PathFor(takePath);
    QString text = problem;
    // Read() takes the problem from one line, so text behind a line break would be lost.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QString reason;
    if (WriteWholeFile(path,
                       (Stamp(QFileInfo(takePath)) + QLatin1Char('\n') + verdict +
                        QLatin1Char('\n') + text + QLatin1Char('\n'))
                           .toUtf8(),
                       &reason))
        return QString();
    return FileErrorText::WithReason(QStringLiteral("Оценка записи не сохранена."), path, reason);
}

} // namespace lexivo
