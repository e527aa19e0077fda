#pragma once

#include "BatchBusy.h"
#include "TAboutBox.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm3.h"
#include "TForm4.h"
#include "TForm5.h"
#include "TForm6.h"
#include "TForm7.h"
#include "TForm8.h"
#include "TSOX_FORM.h"

class MediaPlayer;
class UserDialogs;
struct SharedState;

// Every window of the program, made once and living for the whole run;
// closing one only hides it. The main window opens the others.
class ProgramWindows
{
public:
    // The noise model records with a player of its own: its countdown goes on
    // after its window closes and must never mix with a take.
    ProgramWindows(UserDialogs &dialogs, SharedState &state, MediaPlayer &player,
                   MediaPlayer &noisePlayer, const QString &startFolder);

    // The main window and every dialog it owns, the main window first.
    QList<QWidget *> all();

    TForm1 form1;
    TForm2 form2;
    TForm3 form3;
    TAboutBox about;
    TSOX_FORM soxForm;
    // Before the batch windows, which read it.
    TForm7 form7;
    BatchBusy batchBusy;
    TForm4 form4;
    TForm5 form5;
    TForm6 form6;
    TForm8 form8;
};
