/*
 * Passes the process arguments to RunLexivo() and returns its result as the exit code.
 */
#include "CommandLineProgram.h"

int main(int argc, char **argv)
{
    return lexivo::RunLexivo(argc, argv);
}
