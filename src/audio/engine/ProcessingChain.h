#pragma once

#include "ExternalCommand.h"
#include "RecordingSettings.h"

#include <functional>
#include <vector>

namespace lexivo
{

// One SoX run of the cleaning chain: from the take file to the step's output.
struct ProcessingStep {
    QString name; // shown to the user when the step fails
    ExternalCommand command;
    bool confirm;             // its command line is shown in a message box first
    bool keepsLength = false; // its output is exactly as long as its input
    bool normalises = false;  // it changes the level of the take
    // For a step whose command depends on the take it gets: measures the
    // step's input and finishes the command. Gives false with the reason when
    // it cannot; `note` is for the user, empty when there is nothing to say.
    std::function<bool(ExternalCommand &command, QString *note, QString *error)> prepare;
};

// The SoX runs that the settings choose, in the order they are made: noise
// reduction, silence trim (twice: each run trims the start and reverses),
// normalisation, pitch, tempo, speed, and last the loudness, which is measured
// after every other step has changed the take.
std::vector<ProcessingStep> ProcessingChain(const RecordingSettings &settings,
                                            const RecorderPaths &paths, const QString &input,
                                            const QString &output);

// What the loudness step says of a take it could not lift to the target.
QString LoudnessHeldNote(double reachedLufs);

} // namespace lexivo
