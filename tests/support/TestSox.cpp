#include "TestSox.h"

#include <QStandardPaths>

namespace TestSox
{

QString Path()
{
    return QStandardPaths::findExecutable(QStringLiteral("sox"));
}

} // namespace TestSox
