#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace lexivo
{

// A running copy's claim on its takes folder: a lock file in the folder that
// the system releases when the copy ends, however it ends. Two copies writing
// takes into one folder would overwrite each other's takes unseen: the window
// and every command line that changes takes claim the folder first.
class TakesFolderClaim
{
public:
    TakesFolderClaim();
    ~TakesFolderClaim();

    // True when this copy now holds the folder (or held it already); false
    // while another running copy holds it. Any other folder held is let go.
    bool claim(const QString &folder);

    // Says that another running copy holds `folder`.
    static QString InUseText(const QString &folder);

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_folder;
};

} // namespace lexivo
