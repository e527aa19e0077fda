#include "TestSox.h"

#include <QStandardPaths>

namespace lexivo
{

namespace TestSox
{

QString Path()
{
    return QStandardPaths::findExecutable(QStringLiteral("sox"));
}

} // namespace TestSox

} // namespace lexivo
