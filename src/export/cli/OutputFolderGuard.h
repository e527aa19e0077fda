#pragma once

#include <QString>
#include <QStringList>

namespace lexivo
{

// The folder a command writes its outputs into, made with the missing folders
// above it when it is not there. Unless the command keeps it, the folders it
// made go again when it ends, each as long as nothing is in it: a run that
// failed leaves no new empty folder behind, and a folder that was there
// before stays as it was.
class OutputFolderGuard
{
public:
    OutputFolderGuard() = default;
    ~OutputFolderGuard();
    OutputFolderGuard(const OutputFolderGuard &) = delete;
    OutputFolderGuard &operator=(const OutputFolderGuard &) = delete;

    // Makes `path` and the missing folders above it; false, with the message
    // for the user in `error`, when one cannot be made.
    bool make(const QString &path, QString *error);
    // The run succeeded: the folders stay.
    void keep() { m_made.clear(); }

private:
    // Innermost first.
    QStringList m_made;
};

} // namespace lexivo
