/*
 * Builds the windows and ties them together: the main window comes first, the others take it as
 * parent, and it then receives pointers to them. Conventions are applied last, when all dialogs
 * exist.
 */
#include "ProgramWindows.h"

#include "ProgramSettings.h"
#include "RecordingSettings.h"
#include "RecordingsPanel.h"
#include "WindowConventions.h"

#include <QDialog>

// Members are built in the order of the class, so form1 must stay first there: the others use it
// or its recordings panel. They are also destroyed before it and leave its child list, so it never
// deletes them itself. The two lambdas read the settings when called, so settings must outlive the
// windows.
ProgramWindows::ProgramWindows(UserDialogs &dialogs, ProgramSettings &settings,
                               SoundCapture &capture, SoundPlayback &playback,
                               SoundCapture &noiseCapture, const QString &startFolder)
    : form1(dialogs, settings, capture, playback, startFolder), form2(dialogs, &form1),
      form3(
          dialogs, noiseCapture, [&settings] { return RecordingSettings::Of(settings).format(); },
          settings.programDir(), [&settings] { return settings.soxPath.value(); }, &form1),
      about(dialogs, &form1), soxForm(dialogs, settings, &form1), form7(settings, &form1),
      form4(dialogs, settings, *form1.recordingsPanel, &form1),
      form5(dialogs, settings, *form1.recordingsPanel, &form1),
      form6(dialogs, settings, *form1.recordingsPanel, &form1),
      form8(dialogs, settings, *form1.recordingsPanel, &form1)
{
    SecondaryWindows windows;
    windows.editor = &form2;
    windows.noiseModel = &form3;
    windows.about = &about;
    windows.soxSettings = &soxForm;
    windows.conversion = &form4;
    windows.merging = &form5;
    windows.database = &form6;
    windows.dataset = &form8;
    windows.codecs = &form7;
    form1.attachWindows(windows);
    about.setSettingsFile(settings.iniPath());
    for (QWidget *window : all())
        WindowConventions::Apply(window);
}

QList<QWidget *> ProgramWindows::all()
{
    // A search for children does not return the window itself, so it is put in by hand.
    QList<QWidget *> windows{&form1};
    // Dialogs of dialogs too, such as the editor's find and replace.
    const QList<QDialog *> dialogs = form1.findChildren<QDialog *>();
    for (QDialog *dialog : dialogs)
        windows.append(dialog);
    return windows;
}
