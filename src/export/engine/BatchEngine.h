#pragma once

#include "BatchReport.h"

#include <QString>

namespace lexivo
{

class SoxPool;

// One batch export: start, then step() until isFinished(), showing caption(),
// position() of maximum() and statusText() between steps, and finalMessage() at
// the end. The SoX runs of an engine go on between steps, so whoever drives it
// must let the event loop run; BatchRun does, for the windows and the command
// line. What to run is given to each engine's own prepare() before start().
//
// An export of one SoX run per take is built like ConversionEngine: a SoxPool
// and an OrderedSoxRuns over it; each unit's command writes under
// StagedOutputs::TemporaryPathFor(its output), and its handler, called in the
// takes' order, reports the run and moves the output into place. A private
// folder for intermediate files is a WorkFolder, swept when the pool is idle.
class BatchEngine
{
public:
    virtual ~BatchEngine() = default;

    // Begins the prepared run; false, with the message for the user in `error`,
    // when it cannot begin.
    virtual bool start(QString *error) = 0;
    // Does the work that is due now, without waiting for SoX.
    virtual void step() = 0;
    // Stops the run: every SoX process is killed, no partial output stays, the
    // work folder goes, and what existed before an unfinished output stays as it was.
    virtual void cancel() = 0;
    // At most this many SoX processes at once (the machine's processor count by default).
    virtual void setJobs(int jobs) = 0;
    // The pool the engine runs SoX in; it says when a run ends.
    virtual SoxPool &pool() = 0;

    virtual bool isFinished() const = 0;
    // True while the run can only go on once a SoX process ends.
    virtual bool isWaiting() const = 0;
    // True while a SoX process of the engine, running or being stopped, is
    // alive, or the check of an output it wrote still runs.
    virtual bool isBusy() const = 0;
    // The units finished so far in the current stage, and their number.
    virtual int position() const = 0;
    virtual int maximum() const = 0;
    // The current stage's name, for a progress line.
    virtual QString caption() const = 0;
    // "Обработано файлов: 3 из 12".
    QString statusText() const;
    // "Задание выполнено" (or the engine's own success text) when all went well,
    // else what failed.
    virtual QString finalMessage() const = 0;
    virtual const BatchReport &report() const = 0;
};

} // namespace lexivo
