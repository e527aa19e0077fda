#pragma once

#include "AboutBox.h"
#include "CodecParametersWindow.h"
#include "ConversionWindow.h"
#include "DatabaseWindow.h"
#include "DatasetWindow.h"
#include "ListEditorWindow.h"
#include "MainWindow.h"
#include "MergeWindow.h"
#include "NoiseModelWindow.h"
#include "SoxLocationWindow.h"
#include "SpeakerWindow.h"
#include "SpeakerWiring.h"

namespace lexivo
{

class SoundCapture;
class SoundPlayback;
class ProgramSettings;
class UserDialogs;

// Every window of the program, made once and living for the whole run;
// closing one only hides it. The main window opens the others.
class ProgramWindows
{
public:
    // The noise model records with a capture of its own: its countdown goes on
    // after its window closes and must never mix with a take.
    ProgramWindows(UserDialogs &dialogs, ProgramSettings &settings, SoundCapture &capture,
                   SoundPlayback &playback, SoundCapture &noiseCapture, const QString &startFolder);

    // The main window and every dialog it owns, the main window first.
    QList<QWidget *> all();

    MainWindow mainWindow;
    ListEditorWindow editor;
    NoiseModelWindow noiseModel;
    AboutBox about;
    SoxLocationWindow soxLocation;
    CodecParametersWindow codecs;
    ConversionWindow conversion;
    MergeWindow merging;
    DatabaseWindow database;
    DatasetWindow dataset;
    SpeakerWindow speaker;
    SpeakerWiring speakerWiring;
};

} // namespace lexivo
