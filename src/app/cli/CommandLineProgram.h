#pragma once

namespace lexivo
{

// The `lexivo` program: `lexivo text ...`, `lexivo export ...` and the other
// commands for scripts, help and version, all without loading a window
// library; any other start is handed to the window program beside it.
int RunLexivo(int argc, char **argv);

} // namespace lexivo
