#pragma once

#include <QString>
#include <QStringList>

namespace lexivo
{

// One run of an external program: the argument list that is really started
// (never through a shell, so no word or file name can change what runs) and
// the command line as the user is shown it, with its quotes and blanks.
class ExternalCommand
{
public:
    // The text starts with the program in double quotes.
    explicit ExternalCommand(QString program);

    // Appends ` "value"` to the text and value as one argument.
    ExternalCommand &quoted(const QString &value);
    // Appends ` value` to the text and value as one argument.
    ExternalCommand &word(const QString &value);
    // Appends a text piece verbatim and the given arguments: for pieces whose
    // spelling does not follow from the arguments.
    ExternalCommand &append(const QString &textPiece, const QStringList &arguments);

    const QString &program() const { return m_program; }
    const QStringList &arguments() const { return m_arguments; }
    const QString &text() const { return m_text; }

private:
    QString m_program;
    QStringList m_arguments;
    QString m_text;
};

} // namespace lexivo
