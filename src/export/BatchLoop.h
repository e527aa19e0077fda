#pragma once

class BatchEngine;

// Driving an engine step by step, for tests that stop it at a chosen point;
// windows and the command line use BatchRun.
namespace BatchLoop
{

// One turn: the engine's due work, then, when it waits for SoX, the events that
// report the end of its runs (the thread sleeps until one arrives).
void Turn(BatchEngine &engine);
// Lets the processes of a cancelled run die, for at most `milliseconds`.
void AwaitProcesses(BatchEngine &engine, int milliseconds);

} // namespace BatchLoop
