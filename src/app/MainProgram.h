#pragma once

namespace lexivo
{

// The whole program: the window program, or `lexivo text ...` and
// `lexivo export ...` for scripts.
int RunLexivo(int argc, char **argv);

} // namespace lexivo
