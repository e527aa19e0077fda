#pragma once

namespace lexivo
{

// The `lexivo` program. It runs `lexivo text ...`, help and version itself,
// linked with Qt Core and the text routines only, so that it starts about as
// fast as a coreutils program; it hands the commands on takes folders to
// `lexivo-takes` and a start without a command to `lexivo-window`.
int RunLexivo(int argc, char **argv);

} // namespace lexivo
