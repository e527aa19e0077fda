/*
 * Repeats claim, question and folder choice until a claim succeeds or the user settles for
 * viewing; `folder` carries the new choice into the next round.
 */
#include "TakesFolderQuestion.h"

#include "TakesFolderClaim.h"
#include "UserDialogs.h"

namespace lexivo
{

bool ClaimTakesFolderOrAsk(TakesFolderClaim &claim, UserDialogs &dialogs, QString &folder)
{
    while (!claim.claim(folder)) {
        const QString question =
            TakesFolderClaim::InUseText(folder) +
            QStringLiteral(" Две копии, пишущие в одну папку, заменяют записи друг друга.\n"
                           "Выберите другую папку или откройте эту только для просмотра.");
        const int answer =
            dialogs.choose(nullptr, question,
                           {QStringLiteral("Другая папка..."), QStringLiteral("Только просмотр")});
        // Anything but the first button, -1 included, means no writing.
        if (answer != 0)
            return false;
        const QString chosen =
            dialogs.chooseFolder(nullptr, QStringLiteral("Папка записей"), folder);
        // After a cancelled folder dialog the same folder is claimed again.
        if (!chosen.isEmpty())
            folder = chosen;
    }
    return true;
}

} // namespace lexivo
