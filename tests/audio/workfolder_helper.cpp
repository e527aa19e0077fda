// Makes a recording's work folder for a word in a takes folder, prints its
// path, and holds it until killed: the second copy of the program that the
// leftover test races against. Arguments: the takes folder and the word.
#include "RecordingWorkFolder.h"
#include "SharedHelpers.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

using namespace lexivo;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    QString error;
    const auto folder =
        RecordingWorkFolder::Create(JoinPath(arguments.at(1), QStringLiteral(".lexivo-XXXXXX")),
                                    arguments.at(2), WavFormat{16, 1, 44100}, &error);
    std::printf("%s\n", qPrintable(folder ? folder->path() : error));
    std::fflush(stdout);
    if (!folder)
        return 1;
    for (;;)
        ::pause();
}
