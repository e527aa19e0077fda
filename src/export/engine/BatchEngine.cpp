/*
 * Words the progress line from the counts each engine supplies.
 */
#include "BatchEngine.h"

namespace lexivo
{

QString BatchEngine::statusText() const
{
    return QStringLiteral("Обработано файлов: %1 из %2").arg(position()).arg(maximum());
}

} // namespace lexivo
