#pragma once

#include <QIODevice>
#include <QStringList>

namespace lexivo
{

// `lexivo speaker TAKES [--name N ...]`: `arguments` are the words after
// "speaker". Prints the profile, or sets the fields given and then prints it.
// Returns 0 on success, 1 when the profile file cannot be read or written,
// 2 for bad arguments.
int RunSpeakerCommandLine(const QStringList &arguments, QIODevice &out, QIODevice &err);

} // namespace lexivo
