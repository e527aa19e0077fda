/*
 * Runs the project's start script and copies the PULSE_SERVER value it prints into this process's
 * environment. An empty result means success; when the script cannot be found, a PULSE_SERVER that
 * is already set is accepted.
 */
#include "SoundServer.h"

#include <QFileInfo>
#include <QProcess>

namespace lexivo
{

namespace SoundServer
{

QString Start()
{
    const QString source = qEnvironmentVariable("LEXIVO_SOURCE_DIR");
    const QString script = source + QStringLiteral("/scripts/start-sound-server.sh");
    if (source.isEmpty() || !QFileInfo::exists(script))
        return qEnvironmentVariableIsSet("PULSE_SERVER")
                   ? QString()
                   : QStringLiteral("no LEXIVO_SOURCE_DIR/scripts/start-sound-server.sh");
    QProcess process;
    process.start(QStringLiteral("bash"), {script});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString::fromLocal8Bit(process.readAllStandardError());
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    // A child process cannot change its parent's environment, so the script's export line is read
    // from its output and applied here.
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const QString prefix = QStringLiteral("export PULSE_SERVER=");
        if (line.startsWith(prefix))
            qputenv("PULSE_SERVER", line.mid(prefix.size()).trimmed().toLocal8Bit());
    }
    return QString();
}

bool Required()
{
    return qEnvironmentVariableIsSet("LEXIVO_REQUIRE_SOUND");
}

} // namespace SoundServer

} // namespace lexivo
