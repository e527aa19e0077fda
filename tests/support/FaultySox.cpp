/*
 * Writes a shell script that takes the place of sox, acting out a fault on one chosen run and
 * handing the others to the real program. Each run is a new process, so the count is kept in a
 * file, which calls() reads back. The file names are fixed, so two instances in one folder would
 * overwrite each other.
 */
#include "FaultySox.h"

#include <QDir>
#include <QFile>

namespace lexivo
{

namespace
{

QString Action(FaultySox::Fault fault)
{
    switch (fault) {
    case FaultySox::Fault::ExitStatus:
        return QStringLiteral("echo 'sox FAIL sox: simulated failure' >&2; exit 2");
    // The real sox does its work first, then a failure line is added while the status stays 0, so
    // only a caller that reads stderr can notice.
    case FaultySox::Fault::FailLine:
        return QStringLiteral("\"$real\" \"$@\"; echo \"sox FAIL sox: simulated: No space left on "
                              "device\" >&2; exit 0");
    case FaultySox::Fault::Kill:
        break;
    }
    // The shell kills itself, so the caller sees a process ended by a signal instead of an exit
    // code.
    return QStringLiteral("kill -9 $$");
}

QString Quoted(const QString &text)
{
    QString escaped = text;
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and reopens them: it's becomes 'it'\''s'.
    escaped.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

} // namespace

FaultySox::FaultySox(const QString &folder, const QString &realSox, int failingCall, Fault fault)
    : m_path(QDir(folder).filePath(QStringLiteral("faulty-sox"))),
      m_counter(QDir(folder).filePath(QStringLiteral("faulty-sox.calls")))
{
    // A missing counter reads as 0, so the first run is number 1 and failingCall counts from 1.
    // The exec replaces the shell, which passes the real program's exit status straight to the
    // caller.
    const QString script = QStringLiteral("#!/bin/sh\n"
                                          "real=%1\n"
                                          "counter=%2\n"
                                          "n=$(($(cat \"$counter\" 2>/dev/null || echo 0) + 1))\n"
                                          "echo \"$n\" > \"$counter\"\n"
                                          "if [ \"$n\" -eq %3 ]; then %4; fi\n"
                                          "exec \"$real\" \"$@\"\n")
                               .arg(Quoted(realSox), Quoted(m_counter))
                               .arg(failingCall)
                               .arg(Action(fault));
    QFile file(m_path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(script.toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                            QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                            QFile::ExeOther);
    }
    // Starts the count afresh when the folder holds one from an earlier instance.
    QFile::remove(m_counter);
}

int FaultySox::calls() const
{
    QFile file(m_counter);
    // No counter file means that the script has not run yet, hence 0.
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
}

} // namespace lexivo
