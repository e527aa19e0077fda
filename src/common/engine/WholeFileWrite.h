#pragma once

#include <QByteArray>
#include <QString>

namespace lexivo
{

// Writes `bytes` as the whole content of `path`: into a hidden file beside it,
// every write, the sync and the close checked, then renamed over the old file.
// A full disk or any other failure leaves the old file as it was and no
// temporary file; `error` then holds the system's reason. QSaveFile is not
// used because it reports success when the flush of a small file fails.
bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error);

} // namespace lexivo
