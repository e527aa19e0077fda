/*
 * Clears up after runs that were killed, in two places: the dot entries of a folder and the work
 * folders in the temporary directory. An entry is touched only when its name carries the number of
 * a process that is dead and the entry belongs to the current user. In a folder, unfinished
 * commits are completed first; what is left is then either put back under its old name or removed.
 */
#include "StagedLeftovers.h"

#include "LogCategories.h"
#include "StagedName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace lexivo
{

namespace
{

const QString AsideMarker = QStringLiteral(".old-");

// lstat() looks at a link itself and not at its target. An entry whose status cannot be read
// counts as not owned, and so is left alone.
bool IsOwnEntry(const QString &path)
{
    struct stat status {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 &&
           status.st_uid == ::geteuid();
}

// A real folder is removed with what it holds; a link or a file only as itself.
void RemoveEntry(const QString &path)
{
    LogInfo(LogRecovery(), QStringLiteral("removing %1, left by a killed run").arg(path));
    const QFileInfo entry(path);
    if (entry.isDir() && !entry.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// A name that yields no owner is not taken for a leftover, so unrelated hidden files stay.
bool OfDeadProcess(const QString &name)
{
    const std::optional<qint64> owner = StagedName::OwnerOf(name);
    return owner && StagedName::IsDead(*owner);
}

} // namespace

const QString StagedLeftovers::CommitTag = QStringLiteral("commit");

QString StagedLeftovers::WorkFolderTemplate(const QString &prefix)
{
    // ClearTemporary() finds the folder again only if the prefix is "lexivo-" and small letters:
    // "lexivo-join" in process 4321 gives "lexivo-join-4321-XXXXXX".
    return QDir::temp().filePath(
        QStringLiteral("%1-%2-XXXXXX").arg(prefix).arg(QCoreApplication::applicationPid()));
}

void StagedLeftovers::ClearIn(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral(".*")},
                      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QStringList dead;
    for (const QString &name : names)
        if (OfDeadProcess(name) && IsOwnEntry(dir.filePath(name)))
            dead << name;
    // Commits first: they name staged files that must not be removed before.
    static const QRegularExpression record(
        QStringLiteral("\\.lexivo-[0-9]+-%1(\\.|$)").arg(CommitTag));
    for (const QString &name : std::as_const(dead))
        if (record.match(name).hasMatch())
            FinishCommit(folder, name);
    for (const QString &name : std::as_const(dead)) {
        // The list was made before the commits were finished, so a record or a staged file may be
        // gone by now. The link test keeps a link with a missing target in the round.
        if (!QFileInfo::exists(dir.filePath(name)) && !QFileInfo(dir.filePath(name)).isSymLink())
            continue;
        if (name.contains(AsideMarker) && !name.contains(QStringLiteral(".lexivo-")))
            Restore(folder, name);
        else
            RemoveEntry(dir.filePath(name));
    }
}

void StagedLeftovers::ClearTemporary()
{
    // Must agree with WorkFolderTemplate(): the six X stand for letters or digits, and the number
    // before them is the process.
    static const QRegularExpression workFolder(
        QStringLiteral("^lexivo-[a-z]+-([0-9]{1,9})-[A-Za-z0-9]{6}$"));
    const QDir temp = QDir::temp();
    for (const QString &name :
         temp.entryList({QStringLiteral("lexivo-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch match = workFolder.match(name);
        if (match.hasMatch() && StagedName::IsDead(match.captured(1).toLongLong()) &&
            IsOwnEntry(temp.filePath(name)))
            RemoveEntry(temp.filePath(name));
    }
}

// The record lists "staged<TAB>final" per line, all in the same folder; every
// staged file is whole, so the renames that did not happen are done now.
void StagedLeftovers::FinishCommit(const QString &folder, const QString &recordName)
{
    const QDir dir(folder);
    QFile record(dir.filePath(recordName));
    if (record.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const QStringList names = line.split(QLatin1Char('\t'));
            // A slash could lead the rename out of the folder. The empty piece after a final line
            // feed has one part and is skipped here too.
            if (names.size() != 2 || names.at(0).contains(QLatin1Char('/')) ||
                names.at(1).contains(QLatin1Char('/')))
                continue;
            const QString staged = dir.filePath(names.at(0));
            // A staged file that is missing has nothing left to rename, as when its move was done
            // before the kill.
            if (QFileInfo(staged).isFile() && !QFileInfo(staged).isSymLink()) {
                LogInfo(LogRecovery(), QStringLiteral("finishing a killed run's commit: %1 -> %2")
                                           .arg(staged, names.at(1)));
                // std::rename() replaces an existing final file on POSIX systems, where
                // QFile::rename() would refuse.
                std::rename(QFile::encodeName(staged).constData(),
                            QFile::encodeName(dir.filePath(names.at(1))).constData());
            }
        }
    }
    // The record goes last, so that if this run is killed midway, the record is still there to
    // finish from.
    QFile::remove(dir.filePath(recordName));
}

// ".NAME.old-PID-N": a dataset set aside while its replacement moved in. When
// NAME is missing the move never happened, and the old one goes back.
void StagedLeftovers::Restore(const QString &folder, const QString &asideName)
{
    const QDir dir(folder);
    // For ".voice.old-77-1" the marker is at 6, so 5 characters from position 1 give "voice".
    // Searching from the end keeps a name whole that itself contains ".old-".
    const QString name = asideName.mid(1, asideName.lastIndexOf(AsideMarker) - 1);
    const QString original = dir.filePath(name);
    // Anything under the original name, even a link with a missing target, counts as the place
    // being taken; the entry set aside is then removed.
    if (!name.isEmpty() && !QFileInfo::exists(original) && !QFileInfo(original).isSymLink()) {
        LogInfo(LogRecovery(),
                QStringLiteral("putting back %1, set aside by a killed run").arg(original));
        QDir(folder).rename(asideName, name);
    } else
        RemoveEntry(dir.filePath(asideName));
}

} // namespace lexivo
