/*
 * Chooses between a worker process and a separate program for SoX commands, and frames the
 * messages exchanged with the worker. UsesLibrary() makes the choice and Description() words it
 * for the user. Request() and TakeReply() only build and parse bytes, so the caller does the
 * sending and receiving.
 */
#include "SoxEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

namespace lexivo
{

namespace SoxEngine
{

namespace
{

const char WorkerName[] = "lexivo-sox-worker";

void AppendNumber(QByteArray &to, quint32 number)
{
    char bytes[4];
    qToLittleEndian(number, bytes);
    to.append(bytes, 4);
}

quint32 NumberAt(const QByteArray &buffer, qsizetype at)
{
    return qFromLittleEndian<quint32>(buffer.constData() + at);
}

// Canonical paths are compared, so /bin/sox matches /usr/bin/sox where /bin is a link to /usr/bin.
bool IsSystemSox(const QString &program)
{
    if (program.isEmpty())
        return false;
    const QFileInfo named(program);
    const QFileInfo system(QStandardPaths::findExecutable(QStringLiteral("sox")));
    // A link of its own is a SoX the user chose to name, not the system's.
    return !named.isSymLink() && system.exists() && !named.canonicalFilePath().isEmpty() &&
           named.canonicalFilePath() == system.canonicalFilePath();
}

} // namespace

QString WorkerPath()
{
    const QString given = qEnvironmentVariable("LEXIVO_SOX_WORKER");
    // A path set here is final: when it is not executable, the installed worker is not tried.
    if (!given.isEmpty())
        return QFileInfo(given).isExecutable() ? given : QString();
    const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                              QStringLiteral("/" LEXIVO_SOX_WORKER_FOLDER "/") +
                                              QLatin1String(WorkerName));
    return QFileInfo(installed).isExecutable() ? installed : QString();
}

bool UsesLibrary(const QString &program)
{
    return IsSystemSox(program) && !WorkerPath().isEmpty();
}

QString Description(const QString &program)
{
    if (UsesLibrary(program))
        return QStringLiteral("Команды SoX выполняет библиотека libsox внутри Lexivo");
    if (program.isEmpty())
        return QStringLiteral("Программа SoX не указана");
    return QStringLiteral("Команды SoX выполняет программа \"%1\"").arg(program);
}

QByteArray Request(const QString &workingFolder, const QStringList &arguments)
{
    QByteArray request;
    // The count includes the working folder, which goes first: two arguments give 3.
    AppendNumber(request, quint32(arguments.size() + 1));
    for (const QString &text : QStringList{workingFolder} + arguments) {
        const QByteArray bytes = QFile::encodeName(text);
        AppendNumber(request, quint32(bytes.size()));
        request += bytes;
    }
    return request;
}

// The buffer stays untouched until a whole reply is there, so the caller can append more bytes and
// call again.
std::optional<RunResult> TakeReply(QByteArray &buffer)
{
    // The status, then the messages and the output, each behind its length.
    if (buffer.size() < 8)
        return std::nullopt;
    const qsizetype messages = NumberAt(buffer, 4);
    const qsizetype outputAt = 8 + messages;
    if (buffer.size() < outputAt + 4)
        return std::nullopt;
    const qsizetype output = NumberAt(buffer, outputAt);
    if (buffer.size() < outputAt + 4 + output)
        return std::nullopt;
    RunResult result;
    result.started = true;
    // The cast through qint32 restores the sign: 0xFFFFFFFF becomes -1.
    result.exitCode = int(qint32(NumberAt(buffer, 0)));
    result.errorOutput = QString::fromLocal8Bit(buffer.mid(8, messages)).trimmed();
    result.output = QString::fromLatin1(buffer.mid(outputAt + 4, output));
    // Bytes of a following reply stay. With 5 bytes of messages and 3 of output, outputAt is 13
    // and 20 bytes go.
    buffer.remove(0, outputAt + 4 + output);
    return result;
}

} // namespace SoxEngine

} // namespace lexivo
