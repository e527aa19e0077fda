/*
 * Moves a file onto another name with a rename, which replaces the target in one step. When the
 * two lie on different file systems, it copies the source into the target's folder and renames
 * that copy instead.
 */
#include "FileReplacement.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace lexivo
{

namespace
{

std::filesystem::path NativePath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

bool Rename(const QString &source, const QString &target, std::error_code &code)
{
    std::filesystem::rename(NativePath(source), NativePath(target), code);
    return !code;
}

} // namespace

bool ReplaceFile(const QString &source, const QString &target, QString *error)
{
    std::error_code code;
    if (Rename(source, target, code))
        return true;
    // Only the cross-device error leads to the copy; any other error is reported at once.
    if (code != std::errc::cross_device_link) {
        *error = QString::fromLocal8Bit(code.message().c_str());
        return false;
    }
    // Another file system: copy beside the target first, then rename there.
    QTemporaryFile copy(QFileInfo(target).absolutePath() + QStringLiteral("/.lexivo-copy-XXXXXX"));
    QFile input(source);
    // Comparing the bytes written with the input's size catches a short read as well as a short
    // write. On failure the temporary copy deletes itself.
    if (!copy.open() || !input.open(QIODevice::ReadOnly) ||
        copy.write(input.readAll()) != input.size() || !copy.flush()) {
        *error = copy.errorString();
        return false;
    }
    copy.close();
    if (!Rename(copy.fileName(), target, code)) {
        *error = QString::fromLocal8Bit(code.message().c_str());
        return false;
    }
    // The copy now bears the target's name, so automatic removal is switched off. The source goes
    // last, once the target is complete.
    copy.setAutoRemove(false);
    input.close();
    QFile::remove(source);
    return true;
}

} // namespace lexivo
