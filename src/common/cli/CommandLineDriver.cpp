/*
 * Writes a command's answers as UTF-8 and returns the exit code to end with, so a command can
 * return the call directly. The devices are kept by reference and must outlive the driver.
 */
#include "CommandLineDriver.h"

#include <utility>

namespace lexivo
{

CommandLineDriver::CommandLineDriver(QString name, QString usage, QIODevice &out, QIODevice &err)
    : m_name(std::move(name)), m_usage(std::move(usage)), m_out(out), m_err(err)
{
}

void CommandLineDriver::WriteLine(QIODevice &device, const QString &text)
{
    device.write((text + QLatin1Char('\n')).toUtf8());
}

int CommandLineDriver::help() const
{
    m_out.write(m_usage.toUtf8());
    return ExitSuccess;
}

int CommandLineDriver::usageError(const QString &problem) const
{
    // Goes first so that the problem stands above the usage.
    refusal(problem);
    m_err.write(m_usage.toUtf8());
    return ExitUsage;
}

int CommandLineDriver::refusal(const QString &problem) const
{
    WriteLine(m_err, m_name + QStringLiteral(": ") + problem);
    return ExitUsage;
}

} // namespace lexivo
