/*
 * Chooses by the first argument who does the work: this process for text commands, help, version
 * and misunderstood arguments, or a neighbouring program that replaces it for takes commands and a
 * plain start.
 */
#include "CommandLineProgram.h"

#include "ProgramStart.h"
#include "TextCommandLine.h"

#include <QFile>

#include <cstring>
#include <optional>

namespace lexivo
{

int RunLexivo(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "text") == 0)
        return RunOnStandardStreams(
            argc, argv,
            [](const QString &, const QStringList &arguments, QFile &in, QFile &out, QFile &err) {
                return RunTextCommandLine(arguments, in, out, err);
            });
    if (argc > 1 && IsTakesCommand(argv[1]))
        return BecomeProgramBeside("lexivo-takes", argv);
    // Tried after the command words, which go to their own handlers unparsed.
    if (const std::optional<int> answered = AnswerWithoutWindows(argc, argv))
        return *answered;
    return BecomeProgramBeside("lexivo-window", argv);
}

} // namespace lexivo
