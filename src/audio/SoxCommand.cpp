/*
 * Builds a command in two parallel forms, the text to show and the list of arguments; appending
 * returns the object itself, so calls can be chained.
 */
#include "SoxCommand.h"

SoxCommand::SoxCommand(QString program)
    : m_program(std::move(program)), m_text(QLatin1Char('"') + m_program + QLatin1Char('"'))
{
}

SoxCommand &SoxCommand::quoted(const QString &value)
{
    // The quotes go into the text only; the argument is the bare value.
    return append(QStringLiteral(" \"") + value + QLatin1Char('"'), {value});
}

SoxCommand &SoxCommand::word(const QString &value)
{
    return append(QLatin1Char(' ') + value, {value});
}

SoxCommand &SoxCommand::append(const QString &textPiece, const QStringList &arguments)
{
    m_text += textPiece;
    m_arguments += arguments;
    return *this;
}
