#pragma once

#include <QStringList>

#include <functional>
#include <optional>

class QFile;

namespace lexivo
{

// What the three programs share: `lexivo` (the text commands, help and
// version), `lexivo-takes` (the commands on takes folders) and `lexivo-window`.

// export, check, speaker, history, restore and reprocess: the commands that
// `lexivo-takes` runs.
bool IsTakesCommand(const char *word);

// Help, version and arguments that are not understood are answered before any
// window exists, so that they work without a display: the status to end with,
// or nothing when the window program is to start.
std::optional<int> AnswerWithoutWindows(int argc, char **argv);

// A full disk or a closed pipe behind the standard output is a failure: output
// cut short must not end with status 0. Says why on the standard error.
bool OutputWritten(QFile &out);

// Runs `lexivo COMMAND ARGUMENTS...` on the standard streams, `command` being
// argv[1]: the status of `run`, or 1 when the output could not be written.
using CommandRunner = std::function<int(const QString &command, const QStringList &arguments,
                                        QFile &in, QFile &out, QFile &err)>;
int RunOnStandardStreams(int argc, char **argv, const CommandRunner &run);

// Replaces this process by the program `name` that lies beside this one,
// wherever a link to this one is, with the same arguments: the program then
// finds its settings and help page from the same folder. Returns only when
// that fails, with status 1, having said why.
int BecomeProgramBeside(const char *name, char **argv);

} // namespace lexivo
