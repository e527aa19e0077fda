#pragma once

#include "RunResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace lexivo
{

// Where SoX commands run. A command that names the system's own `sox` runs in
// one of Lexivo's long-lived SoX workers (libsox in a process of its own, with
// the generator reset for each command, so that its output equals `sox -R` of
// the same command byte for byte); a command that names another SoX starts that
// program, as the user asked.
namespace SoxEngine
{

// The worker program: $LEXIVO_SOX_WORKER when set, else the one installed
// beside the program; empty when there is none.
QString WorkerPath();
// Whether commands naming `program` run in a worker: it is the `sox` found on
// the PATH (by any name that is not a link of its own) and a worker is there.
bool UsesLibrary(const QString &program);
// For the settings window: which SoX runs the commands that name `program`.
QString Description(const QString &program);

// The framing between Lexivo and its workers (see the worker's main.cpp).
QByteArray Request(const QString &workingFolder, const QStringList &arguments);
// Takes one complete reply from the front of `buffer`; nothing while it is incomplete.
std::optional<RunResult> TakeReply(QByteArray &buffer);

} // namespace SoxEngine

} // namespace lexivo
