#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace lexivo
{

// An open folder under the takes folder. Every entry below it is named
// relative to the open folder and never through a symbolic link, so a link
// planted in the history cannot lead a move or a write outside it.
class FolderHandle
{
public:
    enum class Kind { Missing, File, Folder, Link, Other };

    // How a second name for a file is made; tests put a failing one here to
    // stand for a file system without hard links.
    using LinkCall = int (*)(int fromFolder, const char *from, int toFolder, const char *to,
                             int flags);
    static LinkCall linkCall;

    // The folder `path` itself, as the user named it.
    static std::optional<FolderHandle> Open(const QString &path, QString *error);

    FolderHandle(FolderHandle &&other) noexcept;
    FolderHandle &operator=(FolderHandle &&other) noexcept;
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;
    ~FolderHandle();

    const QString &path() const { return m_path; }
    QString filePath(const QString &name) const;
    Kind kind(const QString &name) const;
    // The entries of one kind, sorted by name; a link is only ever of Kind::Link.
    QStringList entries(Kind kind) const;
    // The sub-folder `name`, made when missing and `create`; refused with a
    // message when it is a link or no folder.
    std::optional<FolderHandle> folder(const QString &name, bool create, QString *error) const;
    // Whether the two names are one file, or two files with the same bytes.
    bool sameTake(const QString &name, const FolderHandle &other, const QString &otherName) const;

    // Renames a plain file or folder into `to`; a link is refused.
    bool move(const QString &name, const FolderHandle &to, const QString &toName,
              QString *error) const;
    // A second name in `to` for the plain file `name`. Where the file system
    // refuses hard links, a copy is written, flushed and renamed into place.
    bool link(const QString &name, const FolderHandle &to, const QString &toName,
              QString *error) const;
    // Removes a file or a link (never what it points to), or an empty folder.
    bool remove(const QString &name, QString *error) const;
    // Removes the folder `name` with all it holds, links as links.
    bool removeTree(const QString &name, QString *error) const;

private:
    FolderHandle(int fd, QString path);
    bool copy(const QString &name, const FolderHandle &to, const QString &toName,
              QString *error) const;
    bool fail(const QString &text, const QString &name, QString *error) const;

    int m_fd = -1;
    QString m_path;
};

} // namespace lexivo
