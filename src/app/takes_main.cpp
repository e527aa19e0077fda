/*
 * Passes the process arguments to RunTakesProgram() and returns its result as the exit code.
 */
#include "TakesProgram.h"

int main(int argc, char **argv)
{
    return lexivo::RunTakesProgram(argc, argv);
}
