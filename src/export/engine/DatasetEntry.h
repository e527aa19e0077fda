#pragma once

#include "SpeakerProfile.h"

#include <QString>

namespace lexivo
{

// One take as a dataset lists it.
struct DatasetEntry {
    QString word; // the take's name without its extension, exactly
    QString file; // path of the converted file, relative to the dataset folder
    double seconds = 0;
    int rate = 0;
    int channels = 0;
    QString verdict; // what the take check says of the recording
    QString speaker; // the speaker's id
    SpeakerProfile profile;
};

} // namespace lexivo
