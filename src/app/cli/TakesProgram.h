#pragma once

namespace lexivo
{

// The `lexivo-takes` program, to which `lexivo` hands `lexivo export ...`,
// `check`, `speaker`, `history`, `restore` and `reprocess`: the commands that
// read and write takes, linked with the engines but with no window or sound
// library. Anything else is answered as `lexivo` answers it.
int RunTakesProgram(int argc, char **argv);

} // namespace lexivo
