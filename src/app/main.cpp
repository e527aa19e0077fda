#include "MainProgram.h"

using namespace lexivo;

int main(int argc, char **argv)
{
    return RunLexivo(argc, argv);
}
