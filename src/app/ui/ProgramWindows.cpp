/*
 * Builds the windows around the main one, hands it pointers to the secondary windows and applies
 * the shared conventions to them all. The speaker window is tied in by its wiring instead.
 */
#include "ProgramWindows.h"

#include "ProgramSettings.h"
#include "RecordingSettings.h"
#include "RecordingsPanel.h"
#include "WindowConventions.h"

#include <QDialog>

namespace lexivo
{

// mainWindow is declared first, so it exists when the others take it as parent or ask for its
// takes folder view. Members are destroyed in reverse order: each dialog leaves its parent before
// the parent goes, so Qt never tries to delete a member. The lambdas read settings at each call
// and hold it by reference, so it must outlive the windows.
ProgramWindows::ProgramWindows(UserDialogs &dialogs, ProgramSettings &settings,
                               SoundCapture &capture, SoundPlayback &playback,
                               SoundCapture &noiseCapture, const QString &startFolder)
    : mainWindow(dialogs, settings, capture, playback, startFolder), editor(dialogs, &mainWindow),
      noiseModel(
          dialogs, noiseCapture, [&settings] { return RecordingSettings::Of(settings).format(); },
          settings.programDir(), [&settings] { return settings.soxPath.value(); }, &mainWindow),
      about(dialogs, &mainWindow), soxLocation(dialogs, settings, &mainWindow),
      codecs(settings, &mainWindow),
      conversion(dialogs, settings, mainWindow.takesFolderView(), &mainWindow),
      merging(dialogs, settings, mainWindow.takesFolderView(), &mainWindow),
      database(dialogs, settings, mainWindow.takesFolderView(), &mainWindow),
      dataset(dialogs, settings, mainWindow.takesFolderView(), &mainWindow),
      speaker(dialogs, mainWindow.takesFolderView(), &mainWindow),
      speakerWiring(mainWindow, speaker)
{
    SecondaryWindows windows;
    windows.editor = &editor;
    windows.noiseModel = &noiseModel;
    windows.about = &about;
    windows.soxSettings = &soxLocation;
    windows.conversion = &conversion;
    windows.merging = &merging;
    windows.database = &database;
    windows.dataset = &dataset;
    windows.codecs = &codecs;
    mainWindow.attachWindows(windows);
    about.setSettingsFile(settings.iniPath());
    // This comes last because all() finds the dialogs through the object tree, which they join as
    // they are constructed.
    for (QWidget *window : all())
        WindowConventions::Apply(window);
}

QList<QWidget *> ProgramWindows::all()
{
    QList<QWidget *> windows{&mainWindow};
    // Dialogs of dialogs too, such as the editor's find and replace.
    const QList<QDialog *> dialogs = mainWindow.findChildren<QDialog *>();
    for (QDialog *dialog : dialogs)
        windows.append(dialog);
    return windows;
}

} // namespace lexivo
