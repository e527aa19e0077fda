#pragma once

#include <QHash>
#include <QString>

namespace lexivo
{

// The problems the check found in takes, kept beside the takes in a small
// hidden text file, so that the marks survive a reopened list and a restart:
// one "word<TAB>problem" line per take, in UTF-8.
namespace TakeProblemsFile
{

QString PathIn(const QString &takesFolder);
// The problems of the folder's takes; none when there is no file.
QHash<QString, QString> Read(const QString &takesFolder);
// Replaces the file, or removes it when there is no problem left. A failure
// gives a message with the path and the reason; empty text when all went well.
QString Write(const QString &takesFolder, const QHash<QString, QString> &problems);

} // namespace TakeProblemsFile

} // namespace lexivo
