/*
 * Starts the window program and returns its result as the exit code.
 */
#include "WindowProgram.h"

int main(int argc, char **argv)
{
    return lexivo::RunWindowProgram(argc, argv);
}
