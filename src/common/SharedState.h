#pragma once

#include <QString>

// The process-wide state that the main window owns and the other windows read
// and write. One instance lives for the whole run and is passed by reference.
struct SharedState {
    QString programDir;    // the executable's folder, or --home
    QString recordDir;     // where new takes are stored
    QString currentTake;   // full path of the take that the waveform shows and plays
    QString soxPath;       // full path of the SoX program
    int recordedCount = 0; // takes stored since start
};
