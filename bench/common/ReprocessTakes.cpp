/*
 * Sets up one raw capture twice per take: as a take with a current version, and as a plain copy
 * with a shell script that runs the processing chain on it. MakeReprocessTakes fills in the three
 * paths first, since the later steps and scriptCopy build on them, and writes the list of scripts
 * last. The first failure returns false and leaves the files made so far in place.
 */
#include "ReprocessTakes.h"

#include "ProcessingChain.h"
#include "RawCapture.h"
#include "TakeHistory.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace lexivo
{

namespace
{

QString Quoted(QString text)
{
    // A single quote cannot stand inside single quotes, so each one closes the string, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
           QLatin1Char('\'');
}

// The chain as one shell script: each step's output replaces its input.
QString Script(const RecordingSettings &settings, const RecorderPaths &paths, const QString &in)
{
    const QString out = in + QStringLiteral(".out.wav");
    // A failing step ends the script before its mv, so the input stays and the exit status shows
    // the failure.
    QString script = QStringLiteral("set -e\n");
    for (const ProcessingStep &step : ProcessingChain(settings, paths, in, out)) {
        QStringList words{Quoted(step.command.program())};
        for (const QString &argument : step.command.arguments())
            words << Quoted(argument);
        script += words.join(QLatin1Char(' ')) + QStringLiteral("\nmv ") + Quoted(out) +
                  QLatin1Char(' ') + Quoted(in) + QLatin1Char('\n');
    }
    return script;
}

bool WriteText(const QString &path, const QByteArray &text, QString *error)
{
    QFile file(path);
    // The flush brings out write errors that buffering would hide until the file closes.
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush())
        return true;
    *error = path + QStringLiteral(": ") + file.errorString();
    return false;
}

bool Copy(const QString &from, const QString &to, QString *error)
{
    // QFile::copy does not overwrite, so an existing target counts as a failure.
    if (QFile::copy(from, to))
        return true;
    *error = QStringLiteral("cannot copy %1 to %2").arg(from, to);
    return false;
}

} // namespace

QString ReprocessTakes::Word(int index)
{
    // Zeros pad the number to four digits, so 7 gives слог0007 and name order follows take order
    // up to 9999.
    return QStringLiteral("слог%1").arg(index, 4, 10, QLatin1Char('0'));
}

QString ReprocessTakes::scriptCopy(int index) const
{
    return scripts + QStringLiteral("/%1.wav").arg(index);
}

bool MakeReprocessTakes(const QString &root, const QString &raw, int count,
                        const RecordingSettings &settings, const QString &sox,
                        ReprocessTakes *takes, QString *error)
{
    *takes = {root + QStringLiteral("/takes"), root + QStringLiteral("/scripts"),
              root + QStringLiteral("/list.txt")};
    if (!QDir().mkpath(takes->folder) || !QDir().mkpath(takes->scripts)) {
        *error = QStringLiteral("cannot make the folders under ") + root;
        return false;
    }
    const TakeHistory history(takes->folder);
    const RecorderPaths paths{takes->folder, root, sox};
    QStringList scripts;
    for (int i = 0; i < count; ++i) {
        const QString word = ReprocessTakes::Word(i);
        const QString current = history.currentFolder(word);
        const QString copy = takes->scriptCopy(i);
        if (!QDir().mkpath(current) || !RawCapture::Keep(raw, current, error) ||
            !Copy(raw, takes->folder + QLatin1Char('/') + word + QStringLiteral(".wav"), error) ||
            !Copy(raw, copy, error) ||
            !WriteText(copy + QStringLiteral(".sh"), Script(settings, paths, copy).toUtf8(), error))
            return false;
        scripts << copy + QStringLiteral(".sh");
    }
    return WriteText(takes->list, scripts.join(QLatin1Char('\n')).toUtf8(), error);
}

} // namespace lexivo
