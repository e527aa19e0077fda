#pragma once

#include "RecordingSettings.h"
#include "RecordingWorkFolder.h"
#include "TakeCheck.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace lexivo
{

// A recorded take on its way to the takes folder: the capture in its work
// folder, and what the SoX steps and the check are to make of it.
struct TakeJob {
    QString word;
    RecordingSettings settings;
    RecorderPaths paths;
    bool refuseFaulty = false; // an empty, short or clipped take is no take
    bool keepCapture = false;  // the raw capture and settings go with the take
    bool clipLight = false;    // the input's clip light was lit during the take
    std::unique_ptr<RecordingWorkFolder> workDir;
};

// What the SoX steps and the check made of a take; storing it is left to the
// recorder, on the thread that owns the takes folder's undo history.
struct ProcessedTake {
    enum class Kind {
        Ready,   // cleaned and checked: temp.wav in the work folder is the take
        Empty,   // no sound after the chain
        Refused, // empty, short or clipped, and the job asked to refuse that
    };
    Kind kind = Kind::Empty;
    QString word;
    RecorderPaths paths;
    TakeCheckResult check;
    QStringList failedSteps; // the SoX steps the take went without
    QStringList notes;       // what the steps have to say of the take, e.g. loudness held
    std::unique_ptr<RecordingWorkFolder> workDir;
};

// The one set of refusals of a cleaned take, for a take just recorded and one
// cleaned again: a take with no sound above the input's noise is no take, and
// one whose verdict is in `refusedVerdicts`, or whose clip light was lit while
// that list refuses "clipped", is refused.
struct TakeJudgement {
    ProcessedTake::Kind kind = ProcessedTake::Kind::Empty;
    TakeCheckResult check;

    // Why the take is no take, for the user; empty when it is ready.
    QString refusal() const;
};

// The measures of the take: `capture` before the SoX steps, `cleaned` after
// them, `beforeNormalisation` before a normalising step when one ran.
struct CleanedTakeMeasures {
    TakeMeasures capture;
    TakeMeasures cleaned;
    std::optional<TakeMeasures> beforeNormalisation;
};

TakeJudgement JudgeCleanedTake(const QString &word, const RecorderPaths &paths,
                               const CleanedTakeMeasures &measures,
                               const QStringList &refusedVerdicts, bool clipLight);

// Why the noise profile in the program folder cannot clean the take
// `takeFile`; empty when it fits or no noise is to be removed.
QString NoiseProfileMismatch(const RecordingSettings &settings, const RecorderPaths &paths,
                             const QString &takeFile);

// How a take's processing speaks to the user: `tell` for news, `confirm` for
// the command lines of the steps that show theirs first (none when empty).
struct TakeProcessingVoice {
    std::function<void(const QString &)> tell;
    std::function<void(const QString &)> confirm;
};

// Runs the take's SoX steps and its check. It touches nothing but the job's
// own work folder and the program folder's noise profile, so it may run on a
// worker while the next take records.
ProcessedTake ProcessTake(TakeJob job, const TakeProcessingVoice &voice);

} // namespace lexivo
