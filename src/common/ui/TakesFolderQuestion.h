#pragma once

#include <QString>

namespace lexivo
{

class TakesFolderClaim;
class UserDialogs;

// Claims `folder`, or tells the user that another running copy uses it and
// lets them choose another folder (which `folder` then names) or look at the
// takes without writing. Returns whether takes may be written.
bool ClaimTakesFolderOrAsk(TakesFolderClaim &claim, UserDialogs &dialogs, QString &folder);

} // namespace lexivo
