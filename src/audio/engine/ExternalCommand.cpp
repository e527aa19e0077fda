/*
 * Collects one external command as a program, an argument list and a display text, which grow
 * together through append().
 */
#include "ExternalCommand.h"

namespace lexivo
{

// m_text reads the member because the parameter is already moved from; this relies on m_program
// being declared before m_text.
ExternalCommand::ExternalCommand(QString program)
    : m_program(std::move(program)), m_text(QLatin1Char('"') + m_program + QLatin1Char('"'))
{
}

ExternalCommand &ExternalCommand::quoted(const QString &value)
{
    return append(QStringLiteral(" \"") + value + QLatin1Char('"'), {value});
}

ExternalCommand &ExternalCommand::word(const QString &value)
{
    return append(QLatin1Char(' ') + value, {value});
}

ExternalCommand &ExternalCommand::append(const QString &textPiece, const QStringList &arguments)
{
    m_text += textPiece;
    m_arguments += arguments;
    return *this;
}

} // namespace lexivo
