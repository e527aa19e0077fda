#pragma once

#include <QString>

namespace lexivo
{

// Clears what runs killed before their end left behind (see StagedName): staged
// outputs beside the final ones, dataset work folders, a dataset set aside while
// its replacement moved in, and work folders in the temporary folder. Only what
// a dead process made is touched. A commit that had begun is finished, one
// that had not is undone, so the outputs are whole old or whole new.
class StagedLeftovers
{
public:
    // The commit record of StagedOutputs: written before the first rename of a
    // commit of several files, removed after the last.
    static const QString CommitTag;
    // Work folders under the temporary folder: "<prefix>-<pid>-XXXXXX".
    static QString WorkFolderTemplate(const QString &prefix);

    // Clears the folder an export writes into.
    static void ClearIn(const QString &folder);
    // Clears the temporary folder's work folders.
    static void ClearTemporary();

private:
    static void FinishCommit(const QString &folder, const QString &recordName);
    static void Restore(const QString &folder, const QString &asideName);
};

} // namespace lexivo
