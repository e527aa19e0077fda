#pragma once

namespace lexivo
{

// The window program, which `lexivo` starts when no command is given. Help,
// version and bad arguments are answered as `lexivo` answers them.
int RunWindowProgram(int argc, char **argv);

} // namespace lexivo
