#include "CommandLineProgram.h"

#include "ExportCommandLine.h"
#include "HistoryCommandLine.h"
#include "ReprocessCommandLine.h"
#include "SpeakerCommandLine.h"
#include "StartupAnswers.h"
#include "TakeCheckCommandLine.h"
#include "TextCommandLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace lexivo
{

namespace
{

const char *const WindowProgramName = "lexivo-window";

bool IsCommand(const char *word)
{
    for (const char *command :
         {"text", "export", "check", "speaker", "history", "restore", "reprocess"}) {
        if (std::strcmp(word, command) == 0)
            return true;
    }
    return false;
}

int RunCommand(const QString &command, const QStringList &arguments, QFile &in, QFile &out,
               QFile &err)
{
    if (command == QLatin1String("text"))
        return RunTextCommandLine(arguments, in, out, err);
    if (command == QLatin1String("check"))
        return RunTakeCheckCommandLine(arguments, out, err);
    if (command == QLatin1String("history") || command == QLatin1String("restore"))
        return RunHistoryCommandLine(command, arguments, out, err);
    if (command == QLatin1String("reprocess"))
        return RunReprocessCommandLine(arguments, out, err);
    if (command == QLatin1String("speaker"))
        return RunSpeakerCommandLine(arguments, out, err);
    return RunExportCommandLine(arguments, out, err, isatty(fileno(stderr)) != 0);
}

int RunCommandLine(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString command = arguments.takeFirst();
    QFile in;
    QFile out;
    QFile err;
    in.open(stdin, QIODevice::ReadOnly);
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly);
    const int status = RunCommand(command, arguments, in, out, err);
    err.flush();
    return OutputWritten(out) || status != 0 ? status : 1;
}

void ReportStartFailure(const std::string &program, const std::string &reason)
{
    const std::string text =
        "lexivo: не удалось запустить окно программы " + program + ": " + reason + "\n";
    std::fputs(text.c_str(), stderr);
}

// The window program lies beside this one, wherever a link to this one is:
// it finds its settings and help page from its own folder, as this one would.
int StartWindowProgram(char **argv)
{
    std::error_code failure;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) {
        ReportStartFailure(WindowProgramName, failure.message());
        return 1;
    }
    const std::string program = (self.parent_path() / WindowProgramName).string();
    execv(program.c_str(), argv);
    ReportStartFailure(program, std::strerror(errno));
    return 1;
}

} // namespace

int RunLexivo(int argc, char **argv)
{
    if (argc > 1 && IsCommand(argv[1]))
        return RunCommandLine(argc, argv);
    if (const std::optional<int> answered = AnswerWithoutWindows(argc, argv))
        return *answered;
    return StartWindowProgram(argv);
}

} // namespace lexivo
