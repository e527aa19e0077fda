/*
 * Tries the installed C locale first and, failing that, compiles one with localedef and tries
 * again. The outcome of localedef is not checked, as the second setlocale decides the result.
 */
#include "CommaLocale.h"

#include <QLocale>
#include <QProcess>

#include <clocale>
#include <cstdlib>

namespace lexivo
{

bool UseCommaLocale(const QString &scratchFolder)
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    if (std::setlocale(LC_ALL, "ru_RU.UTF-8"))
        return true;
    const QString compiled = scratchFolder + QStringLiteral("/ru_RU.UTF-8");
    QProcess::execute(QStringLiteral("localedef"),
                      {QStringLiteral("-i"), QStringLiteral("ru_RU"), QStringLiteral("-f"),
                       QStringLiteral("UTF-8"), compiled});
    // glibc searches LOCPATH for compiled locales, so it must be set before the second try.
    qputenv("LOCPATH", scratchFolder.toLocal8Bit());
    return std::setlocale(LC_ALL, "ru_RU.UTF-8") != nullptr;
}

} // namespace lexivo
