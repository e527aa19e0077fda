/*
 * Builds hidden working names that carry the process number of their maker, and reads that number
 * back. With it, a file found later can be matched to a process and tested for whether that
 * process is gone. The format written by For and the pattern in OwnerOf must change together.
 */
#include "StagedName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <signal.h>

namespace lexivo
{

namespace
{

// Counted in encoded bytes, not characters: a Cyrillic letter takes two in UTF-8.
const int NameMax = 255;

// The longest start of `text` whose encoded form has at most `bytes` bytes,
// never splitting a character.
QString CutToBytes(const QString &text, qsizetype bytes)
{
    QString cut = text;
    while (QFile::encodeName(cut).size() > bytes) {
        cut.chop(1);
        // Half of a surrogate pair must not stay behind at the end.
        if (!cut.isEmpty() && cut.back().isHighSurrogate())
            cut.chop(1);
    }
    return cut;
}

} // namespace

QString StagedName::For(const QString &finalPath, const QString &tag)
{
    const QFileInfo target(finalPath);
    const QString suffix = target.suffix();
    const QString marker =
        QStringLiteral(".lexivo-%1-%2").arg(QCoreApplication::applicationPid()).arg(tag);
    const QString tail = suffix.isEmpty() ? marker : marker + QLatin1Char('.') + suffix;
    // The 1 is the leading dot. Only the base name is shortened, so the marker and suffix survive
    // whole.
    const qsizetype room = NameMax - 1 - QFile::encodeName(tail).size();
    // For "take.wav", process 42 and tag "new" this gives ".take.lexivo-42-new.wav", in the
    // target's own folder.
    const QString name = QLatin1Char('.') + CutToBytes(target.completeBaseName(), room) + tail;
    return target.dir().filePath(name);
}

std::optional<qint64> StagedName::OwnerOf(const QString &fileName)
{
    // Two forms are recognised: the staged one above and ".name.old-PID-number". Nine digits at
    // most keep the number within 32 bits.
    static const QRegularExpression pattern(
        QStringLiteral("^\\..*\\.lexivo-([0-9]{1,9})-[^/]*$|^\\..+\\.old-([0-9]{1,9})-[0-9]+$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    // Only one of the two groups takes part in a match.
    return (match.hasCaptured(1) ? match.captured(1) : match.captured(2)).toLongLong();
}

bool StagedName::IsDead(qint64 pid)
{
    // Signal 0 sends nothing and only asks whether the process exists. A refusal for lack of
    // rights (EPERM) means it is alive, so only ESRCH counts as dead. Zero and negative numbers
    // would address process groups.
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

} // namespace lexivo
