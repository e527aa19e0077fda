#pragma once

#include <QIODevice>
#include <QString>

namespace lexivo
{

// What the commands of `lexivo` share: their exit codes, and how they answer
// --help and arguments they do not understand.
class CommandLineDriver
{
public:
    static constexpr int ExitSuccess = 0;
    static constexpr int ExitFailures = 1;
    static constexpr int ExitUsage = 2;

    // `name` starts every message ("lexivo export"); `usage` is the help text.
    CommandLineDriver(QString name, QString usage, QIODevice &out, QIODevice &err);

    static void WriteLine(QIODevice &device, const QString &text);

    QIODevice &out() const { return m_out; }
    QIODevice &err() const { return m_err; }
    // The usage on standard output.
    int help() const;
    // "<name>: <problem>" and the usage on standard error.
    int usageError(const QString &problem) const;
    // "<name>: <problem>" on standard error, without the usage.
    int refusal(const QString &problem) const;

private:
    QString m_name;
    QString m_usage;
    QIODevice &m_out;
    QIODevice &m_err;
};

} // namespace lexivo
