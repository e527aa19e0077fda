#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace lexivo
{

// Reads manifests back with Python's csv module, a reader that shares no code
// with the writers: what spreadsheets and pandas see.
namespace ManifestReader
{

enum class Quoting { Rfc4180, None };

// The rows of the file as csv.reader gives them; an empty list with a failed
// check when Python or the file cannot be read.
QList<QStringList> Rows(const QString &path, QChar delimiter, Quoting quoting, int skipLines = 0);

} // namespace ManifestReader

} // namespace lexivo
