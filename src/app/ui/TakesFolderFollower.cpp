/*
 * Claims each takes folder that the settings switch to and reports either that takes may be
 * written there or not, or that another folder was chosen instead.
 */
#include "TakesFolderFollower.h"

#include "ProgramSettings.h"
#include "TakesFolderClaim.h"
#include "TakesFolderQuestion.h"

namespace lexivo
{

TakesFolderFollower::TakesFolderFollower(TakesFolderClaim &claim, ProgramSettings &settings,
                                         UserDialogs &dialogs, QObject *parent)
    : QObject(parent), m_claim(claim), m_dialogs(dialogs)
{
    connect(&settings, &ProgramSettings::takesFolderChanged, this, &TakesFolderFollower::follow);
}

void TakesFolderFollower::follow(const QString &folder)
{
    QString chosen = folder;
    // `chosen` goes in as the new folder and may come back as another one.
    const bool writable = ClaimTakesFolderOrAsk(m_claim, m_dialogs, chosen);
    if (writable && chosen != folder) {
        // Choosing that folder comes back here, claimed.
        Q_EMIT folderChosen(chosen);
        return;
    }
    Q_EMIT writableChanged(writable);
}

} // namespace lexivo
