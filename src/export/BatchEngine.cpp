/*
 * Words the engine's position and maximum as a progress line, ending for example in "3 из 10".
 */
#include "BatchEngine.h"

QString BatchEngine::statusText() const
{
    return QStringLiteral("Обработано файлов: %1 из %2").arg(position()).arg(maximum());
}
