/*
 * Runs the commands on takes folders: the shared stream wrapper calls RunTakesCommand, which
 * passes the arguments to the routine for that word. The standard input is not used.
 */
#include "TakesProgram.h"

#include "ExportCommandLine.h"
#include "HistoryCommandLine.h"
#include "ProgramStart.h"
#include "ReprocessCommandLine.h"
#include "SpeakerCommandLine.h"
#include "TakeCheckCommandLine.h"

#include <QFile>

#include <cstdio>
#include <unistd.h>

namespace lexivo
{

namespace
{

int RunTakesCommand(const QString &command, const QStringList &arguments, QFile &, QFile &out,
                    QFile &err)
{
    if (command == QLatin1String("check"))
        return RunTakeCheckCommandLine(arguments, out, err);
    if (command == QLatin1String("history") || command == QLatin1String("restore"))
        return RunHistoryCommandLine(command, arguments, out, err);
    if (command == QLatin1String("reprocess"))
        return RunReprocessCommandLine(arguments, out, err);
    if (command == QLatin1String("speaker"))
        return RunSpeakerCommandLine(arguments, out, err);
    // What remains is "export", as the caller lets in only words from IsTakesCommand. The last
    // argument tells whether the standard error is a terminal.
    return RunExportCommandLine(arguments, out, err, isatty(fileno(stderr)) != 0);
}

} // namespace

int RunTakesProgram(int argc, char **argv)
{
    if (argc > 1 && IsTakesCommand(argv[1]))
        return RunOnStandardStreams(argc, argv, RunTakesCommand);
    // No endless hand-over arises: "lexivo" sends back only words that IsTakesCommand accepts, and
    // those were handled above.
    return BecomeProgramBeside("lexivo", argv);
}

} // namespace lexivo
