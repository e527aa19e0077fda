#pragma once

#include <QString>

namespace lexivo
{

class ExternalCommand;

// File names on a SoX command line. The text shows the name as given; SoX gets
// it with wildcard expansion switched off, and with "./" in front of a bare name
// that SoX would otherwise take for an option ("-x.wav") or a pipe ("|cmd.wav").
namespace SoxFileArguments
{

QString SafeName(const QString &name);
// Appends ` "name"` to the text.
void AppendQuoted(ExternalCommand &command, const QString &name);
// Appends ` name` to the text.
void AppendBare(ExternalCommand &command, const QString &name);

} // namespace SoxFileArguments

} // namespace lexivo
