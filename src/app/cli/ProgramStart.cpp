/*
 * Carries a program through its start, its hand-over to a neighbour and its exit status.
 * RunOnStandardStreams gives a command a QCoreApplication and three QFiles over the standard
 * streams, while AnswerWithoutWindows needs no application object. Both let OutputWritten confirm
 * a success, so lost output gives status 1 instead of 0.
 */
#include "ProgramStart.h"

#include "StartupOptions.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace lexivo
{

namespace
{

void ReportStartFailure(const std::string &program, const std::string &reason)
{
    const std::string text = "lexivo: не удалось запустить " + program + ": " + reason + "\n";
    std::fputs(text.c_str(), stderr);
}

} // namespace

// Matches whole words, case included. A word added here also needs a branch in RunTakesCommand,
// which runs the export for whatever it does not recognise.
bool IsTakesCommand(const char *word)
{
    for (const char *command : {"export", "check", "speaker", "history", "restore", "reprocess"}) {
        if (std::strcmp(word, command) == 0)
            return true;
    }
    return false;
}

bool OutputWritten(QFile &out)
{
    const bool flushed = out.flush();
    // Cleared so that a stale value is not reported as the reason. ferror also catches a write
    // that failed earlier; errno may then stay 0 and the text comes from the QFile.
    errno = 0;
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0 && flushed)
        return true;
    const QString reason =
        errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : out.errorString();
    const QString text =
        QStringLiteral("lexivo: не удалось записать в стандартный вывод: ") + reason + u'\n';
    std::fputs(text.toUtf8().constData(), stderr);
    return false;
}

std::optional<int> AnswerWithoutWindows(int argc, char **argv)
{
    QStringList words;
    for (int i = 0; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    const StartupOptions options = StartupOptions::Parse(words, words.value(0));
    if (!options.error.isEmpty()) {
        const QString text = QStringLiteral("lexivo: ") + options.error + QLatin1Char('\n') +
                             StartupOptions::Usage();
        std::fputs(text.toUtf8().constData(), stderr);
        return 2;
    }
    if (options.help || options.version) {
        const QString text = options.help ? StartupOptions::Usage() : StartupOptions::Version();
        std::fputs(text.toUtf8().constData(), stdout);
        QFile out;
        out.open(stdout, QIODevice::WriteOnly);
        return OutputWritten(out) ? 0 : 1;
    }
    return std::nullopt;
}

int RunOnStandardStreams(int argc, char **argv, const CommandRunner &run)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    // Needs argv[1] to exist: callers test argc > 1 first.
    const QString command = arguments.takeFirst();
    QFile in;
    QFile out;
    QFile err;
    in.open(stdin, QIODevice::ReadOnly);
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly);
    const int status = run(command, arguments, in, out, err);
    err.flush();
    // The output is checked whatever the status, but a failing status is kept: 2 stays 2, 0
    // becomes 1.
    return OutputWritten(out) || status != 0 ? status : 1;
}

int BecomeProgramBeside(const char *name, char **argv)
{
    std::error_code failure;
    // The link gives the real path of the executable: started through a link elsewhere, the
    // neighbour is still looked up in the real folder.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) {
        ReportStartFailure(name, failure.message());
        return 1;
    }
    const std::string program = (self.parent_path() / name).string();
    // On success execv does not return, so the lines below run only after a failure.
    execv(program.c_str(), argv);
    ReportStartFailure(program, std::strerror(errno));
    return 1;
}

} // namespace lexivo
