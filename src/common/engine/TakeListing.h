#pragma once

#include <QString>
#include <QStringList>

namespace lexivo
{

// The takes of a folder as the recordings panel lists them: the bare names of
// the ordinary, visible files whose name ends in ".wav" in any case, sorted
// without regard to case. A folder that cannot be read lists nothing.
QStringList ListTakes(const QString &folder);

} // namespace lexivo
