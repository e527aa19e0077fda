#include "MainProgram.h"

int main(int argc, char **argv)
{
    return RunLexivo(argc, argv);
}
