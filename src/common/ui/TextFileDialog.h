#pragma once

#include "TextFile.h"

#include <optional>

class QWidget;

namespace lexivo
{

class UserDialogs;

// Asks for a file with the encoding choice, preselecting `encoding` and
// keeping the choice made there (also on cancel), and reads it. When the
// chosen encoding cannot read some of its bytes, offers the detected one.
// Nothing when the user cancels or the file cannot be read; the user has
// been told why.
std::optional<TextFile> OpenTextFile(UserDialogs &dialogs, QWidget *parent, const QString &title,
                                     TextEncoding &encoding);

} // namespace lexivo
