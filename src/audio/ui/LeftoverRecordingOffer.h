#pragma once

#include <QStringList>

class QWidget;

namespace lexivo
{

class UserDialogs;

// Asks about every leftover of the takes folder whether to keep it as its
// word's take or throw it away; a leftover without sound goes without asking.
// When the word has a take already, closing the box keeps that take and sets
// the recording aside. Returns the paths of the takes kept.
QStringList OfferLeftoverRecordings(UserDialogs &dialogs, QWidget *parent,
                                    const QString &takesFolder);

} // namespace lexivo
