/*
 * Builds a dataset in a hidden temporary folder beside the output folder and puts it in place by
 * renaming. The constructor makes the work folder, the caller fills workPath(), and commit() first
 * tries to exchange the two folders, then falls back to two plain renames. Until a rename succeeds
 * the temporary folder keeps its auto-removal, so destroying the object or failing in commit()
 * takes the work with it. StateOf() and Refusal() look at paths only and can be asked before an
 * object exists.
 */
#include "DatasetFolder.h"

#include "LogCategories.h"
#include "StagedLeftovers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace lexivo
{

namespace
{

// Qt gives an empty canonical path for a path that does not exist, as an output folder often does
// not yet; the cleaned absolute path then stands in, so that there is still something to compare.
QString Canonical(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool IsSameOrInside(const QString &inner, const QString &outer)
{
    // The slash is part of the prefix test, so "/data/takes2" is not taken to be inside
    // "/data/takes". The root already ends in a slash and gets no second one.
    return inner == outer ||
           inner.startsWith(outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/'));
}

// A free name beside the output folder for the old one while the new one moves in.
QString AsideName(const QFileInfo &output)
{
    const QDir parent = output.absoluteDir();
    for (int attempt = 0;; ++attempt) {
        // For a folder "words" and process 4120 the first try is ".words.old-4120-0"; the number
        // at the end grows until the name is free.
        const QString name = QStringLiteral(".%1.old-%2-%3")
                                 .arg(output.fileName())
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(attempt);
        if (!QFileInfo::exists(parent.filePath(name)))
            return parent.filePath(name);
    }
}

} // namespace

DatasetFolder::State DatasetFolder::StateOf(const QString &outputFolder)
{
    const QFileInfo info(outputFolder);
    // exists() follows links, so a dangling link looks absent to it. The link still occupies the
    // name, hence the second test; it then fails isDir() and counts as HoldsFiles.
    if (!info.exists() && !info.isSymLink())
        return State::Missing;
    if (!info.isDir())
        return State::HoldsFiles;
    // Hidden and system entries count too: a folder with nothing but a ".git" in it is not Empty.
    return QDir(outputFolder)
                   .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
               ? State::Empty
               : State::HoldsFiles;
}

QString DatasetFolder::Refusal(const QString &outputFolder, const QString &takesFolder)
{
    // Only this direction is refused, because replacing the output folder would delete takes lying
    // in it. With takes in "/a/takes" the output "/a" is refused, while "/a/takes/set" passes this
    // test.
    if (IsSameOrInside(Canonical(takesFolder), Canonical(outputFolder)))
        return QStringLiteral("папка набора данных \"%1\" не может быть папкой с записями или "
                              "содержать её")
            .arg(outputFolder);
    const QFileInfo info(outputFolder);
    if (info.exists() && !info.isDir())
        return QStringLiteral("\"%1\" - не папка").arg(outputFolder);
    return QString();
}

DatasetFolder::DatasetFolder(const QString &outputFolder)
    : m_outputFolder(QFileInfo(outputFolder).absoluteFilePath())
{
    const QFileInfo output(m_outputFolder);
    // The parent must exist first, since QTemporaryDir makes its folder inside it but does not
    // make missing parents.
    QDir().mkpath(output.absolutePath());
    StagedLeftovers::ClearIn(output.absolutePath());
    m_work = std::make_unique<QTemporaryDir>(
        output.absoluteDir().filePath(QStringLiteral(".%1.lexivo-%2-XXXXXX")
                                          .arg(output.fileName())
                                          .arg(QCoreApplication::applicationPid())));
}

// Defined here, where QTemporaryDir is a complete type; the header only declares it, and
// unique_ptr could not delete it there.
DatasetFolder::~DatasetFolder() = default;

QString DatasetFolder::workPath() const
{
    return m_work->isValid() ? m_work->path() : QString();
}

QString DatasetFolder::errorString() const
{
    return m_work->errorString();
}

bool DatasetFolder::commit(QString *error)
{
    // The work folder was made private; the dataset gets the permissions of any new folder.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so the second call puts the old one back. A mask of
    // 022 gives the folder 0777 & ~022 = 0755.
    umask(mask);
    chmod(QFile::encodeName(m_work->path()).constData(), 0777 & ~mask);
    const QFileInfo output(m_outputFolder);
    QDir parent = output.absoluteDir();
    // Swapped in one step where the file system can: a kill leaves either the old
    // or the new dataset in place, never none.
    if (StateOf(m_outputFolder) != State::Missing &&
        ::renameat2(AT_FDCWD, QFile::encodeName(m_work->path()).constData(), AT_FDCWD,
                    QFile::encodeName(m_outputFolder).constData(), RENAME_EXCHANGE) == 0) {
        // After the exchange the work path names the old dataset. Its removal is done by hand
        // below, because a link there must go without its target.
        m_work->setAutoRemove(false);
        LogInfo(LogExport(), QStringLiteral("dataset swapped into %1").arg(m_outputFolder));
        const QString old = m_work->path();
        if (QFileInfo(old).isSymLink())
            QFile::remove(old);
        else
            QDir(old).removeRecursively();
        return true;
    }
    // Reached when nothing is there yet or when the exchange failed. A plain rename cannot replace
    // a folder that holds files, so the old one steps aside first.
    QString aside;
    if (StateOf(m_outputFolder) != State::Missing) {
        aside = AsideName(output);
        if (!parent.rename(output.fileName(), QFileInfo(aside).fileName())) {
            *error = QStringLiteral("не удалось убрать старую папку \"%1\"").arg(m_outputFolder);
            return false;
        }
    }
    if (!parent.rename(QFileInfo(m_work->path()).fileName(), output.fileName())) {
        *error = QStringLiteral("не удалось переименовать \"%1\" в \"%2\"")
                     .arg(m_work->path(), m_outputFolder);
        // Puts the old dataset back under its name; the work folder still has auto-removal on and
        // goes with this object.
        if (!aside.isEmpty())
            parent.rename(QFileInfo(aside).fileName(), output.fileName());
        return false;
    }
    m_work->setAutoRemove(false);
    LogInfo(LogExport(), QStringLiteral("dataset moved into %1").arg(m_outputFolder));
    // A link is removed as a link: what it points to is not ours to delete.
    if (QFileInfo(aside).isSymLink())
        QFile::remove(aside);
    else if (!aside.isEmpty())
        QDir(aside).removeRecursively();
    return true;
}

} // namespace lexivo
