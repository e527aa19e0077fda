/*
 * Finds sox on the PATH and can link to it from a given folder, reusing a link that already exists
 * there.
 */
#include "TestSox.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace lexivo
{

namespace TestSox
{

QString Path()
{
    return QStandardPaths::findExecutable(QStringLiteral("sox"));
}

QString ProgramLink(const QString &folder)
{
    const QString link = QDir(folder).filePath(QStringLiteral("sox"));
    return QFile::exists(link) || QFile::link(Path(), link) ? link : QString();
}

} // namespace TestSox

} // namespace lexivo
