#pragma once

#include <QString>

#include <optional>

namespace lexivo
{

// Names of the files a run writes in private beside their final place:
// ".<name>.lexivo-<pid>-<tag>.<extension>", hidden, on the same file system, with
// the extension kept so that SoX picks the same type. The name part is cut so
// that the whole fits in a file name whenever the final name fits, and the
// process id lets a later run tell the leftovers of a dead process.
class StagedName
{
public:
    // The staged path for `finalPath`, told apart from others by `tag`.
    static QString For(const QString &finalPath, const QString &tag);
    // The process that made a staged file or folder called `fileName`; empty
    // when the name is not one of ours.
    static std::optional<qint64> OwnerOf(const QString &fileName);
    // Whether the process is gone, so that what it left may be cleared away.
    static bool IsDead(qint64 pid);
};

} // namespace lexivo
