#pragma once

#include "ExternalCommand.h"
#include "RecordingSettings.h"

#include <vector>

namespace lexivo
{

// One SoX run of the cleaning chain: from the take file to the step's output.
struct ProcessingStep {
    QString name; // shown to the user when the step fails
    ExternalCommand command;
    bool confirm;             // its command line is shown in a message box first
    bool keepsLength = false; // its output is exactly as long as its input
    bool normalises = false;
};

// The SoX runs that the settings choose, in the order they are made: noise
// reduction, silence trim (twice: each run trims the start and reverses),
// normalisation, pitch, tempo, speed.
std::vector<ProcessingStep> ProcessingChain(const RecordingSettings &settings,
                                            const RecorderPaths &paths, const QString &input,
                                            const QString &output);

} // namespace lexivo
