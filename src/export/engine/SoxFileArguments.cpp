/*
 * Both append functions add one piece of text and two arguments, --no-glob and the SafeName
 * result, so text and arguments may differ: "-x.wav" stays so in the text and becomes "./-x.wav"
 * as argument.
 */
#include "SoxFileArguments.h"

#include "ExternalCommand.h"

namespace lexivo
{

namespace SoxFileArguments
{

QString SafeName(const QString &name)
{
    if (name.startsWith(QLatin1Char('-')) || name.startsWith(QLatin1Char('|')))
        return QStringLiteral("./") + name;
    return name;
}

void AppendQuoted(ExternalCommand &command, const QString &name)
{
    command.append(QStringLiteral(" \"") + name + QLatin1Char('"'),
                   {QStringLiteral("--no-glob"), SafeName(name)});
}

void AppendBare(ExternalCommand &command, const QString &name)
{
    command.append(QLatin1Char(' ') + name, {QStringLiteral("--no-glob"), SafeName(name)});
}

} // namespace SoxFileArguments

} // namespace lexivo
