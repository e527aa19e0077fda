#pragma once

#include <QObject>
#include <QString>

namespace lexivo
{

class ProgramSettings;
class TakesFolderClaim;
class UserDialogs;

// Moves a copy's claim along when the user picks another takes folder: the old
// folder is let go, the new one taken, or, when another running copy holds it,
// the user is asked as at start.
class TakesFolderFollower : public QObject
{
    Q_OBJECT
public:
    TakesFolderFollower(TakesFolderClaim &claim, ProgramSettings &settings, UserDialogs &dialogs,
                        QObject *parent = nullptr);

Q_SIGNALS:
    // Whether takes may be written into the folder now chosen.
    void writableChanged(bool writable);
    // The user asked for this folder instead of the one another copy holds.
    void folderChosen(const QString &folder);

private:
    void follow(const QString &folder);

    TakesFolderClaim &m_claim;
    UserDialogs &m_dialogs;
};

} // namespace lexivo
