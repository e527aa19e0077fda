/*
 * Creates a missing folder path from the outermost level inwards and records each level made in
 * reverse order, so that the destructor can remove them innermost first unless keep() has emptied
 * the list.
 */
#include "OutputFolderGuard.h"

#include "FileErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace lexivo
{

OutputFolderGuard::~OutputFolderGuard()
{
    // rmdir() removes only an empty folder, so nothing a run wrote is lost.
    for (const QString &folder : std::as_const(m_made))
        if (::rmdir(QFile::encodeName(folder).constData()) != 0)
            break;
}

bool OutputFolderGuard::make(const QString &path, QString *error)
{
    QStringList missing;
    // A dangling symlink ends the walk as well: exists() is false for it, but mkdir() cannot
    // create a name that is already taken.
    for (QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
         !QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink();
         folder = QFileInfo(folder).path())
        missing.prepend(folder);
    for (const QString &folder : std::as_const(missing)) {
        if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0) {
            const std::error_code code(errno, std::generic_category());
            *error = QStringLiteral("не удалось создать папку \"%1\": %2")
                         .arg(path, FileErrorText::Reason(code));
            return false;
        }
        // Recorded level by level, so that after a failure further in the destructor still removes
        // the levels already made.
        m_made.prepend(folder);
    }
    return true;
}

} // namespace lexivo
