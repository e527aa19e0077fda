#pragma once

#include <QString>

#include <optional>

namespace lexivo
{

class BatchEngine;

// Steps an engine by hand, so that a test can stop it at a chosen point; the
// windows and the command line drive engines through BatchRun, which only says
// where a run is after the fact.
namespace EngineSteps
{

// What the engine says when it refuses to start; nothing when it starts.
std::optional<QString> Start(BatchEngine &engine);
// One turn: the engine's due work, then, when it waits for SoX, the events that
// report the end of its runs (the thread sleeps until one arrives).
void Turn(BatchEngine &engine);
// Lets the processes of a cancelled run die, for at most `milliseconds`.
void AwaitProcesses(BatchEngine &engine, int milliseconds);

} // namespace EngineSteps

} // namespace lexivo
