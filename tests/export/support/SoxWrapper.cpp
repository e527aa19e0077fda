/*
 * Writes bash scripts that take the place of SoX, makes the named pipes they can wait on, and
 * counts the processes that mention a script.
 */
#include "SoxWrapper.h"

#include "TestTakes.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/stat.h>

namespace lexivo
{

namespace SoxWrapper
{

void MakeGate(const QString &path)
{
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        qFatal("cannot make the pipe %s", qPrintable(path));
}

QString Write(const QString &folder, const QString &body)
{
    const QString path = QDir(folder).filePath(QStringLiteral("sox-wrapper.sh"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // Only arguments ending in .wav, .ogg or .mp3 count as files, with the folder cut off. A call
    // with a single such file gets the same name as INPUT and OUTPUT.
    const QString head =
        QStringLiteral("#!/bin/bash\n"
                       "SOX='%1'\n"
                       "files=()\n"
                       "for a in \"$@\"; do\n"
                       "  case \"$a\" in *.wav|*.ogg|*.mp3) files+=(\"${a##*/}\");; esac\n"
                       "done\n"
                       "INPUT=\"${files[0]}\"\n"
                       "OUTPUT=\"${files[-1]}\"\n")
            .arg(TestTakes::SoxPath());
    // The body is joined on after arg() has filled in the path, so a "%1" in it stays as written.
    script.write((head + body + QLatin1Char('\n')).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

int ProcessesRunning(const QString &text)
{
    int count = 0;
    const QByteArray wanted = text.toUtf8();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        // Process folders have numbers for names; the other entries of /proc convert to 0.
        if (entry.toInt() <= 0)
            continue;
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        // A process may end after the listing, and then the open fails. One that has ended but is
        // not yet reaped has an empty command line and is not counted.
        if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(wanted))
            ++count;
    }
    return count;
}

} // namespace SoxWrapper

} // namespace lexivo
