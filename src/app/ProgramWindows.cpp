#include "ProgramWindows.h"

#include "RecordingSettings.h"
#include "RecordingsPanel.h"
#include "SharedHelpers.h"
#include "SharedState.h"
#include "WindowConventions.h"

#include <QDialog>

ProgramWindows::ProgramWindows(UserDialogs &dialogs, SharedState &state, MediaPlayer &player,
                               MediaPlayer &noisePlayer, const QString &startFolder)
    : form1(dialogs, state, player, startFolder), form2(dialogs, &form1),
      form3(
          dialogs, noisePlayer, [this] { return form1.recordingSettings().format(); },
          state.programDir, [&state] { return state.soxPath; }, &form1),
      about(dialogs, &form1), soxForm(dialogs, state, &form1), form7(&form1),
      form4(dialogs, state, *form1.recordingsPanel, form7, &form1),
      form5(dialogs, state, *form1.recordingsPanel, form7, &form1),
      form6(dialogs, state, *form1.recordingsPanel, form7, &form1),
      form8(dialogs, state, *form1.recordingsPanel, form7, &form1)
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
    about.setSettingsFile(JoinPath(state.programDir, QStringLiteral("Lexivo.ini")));
    for (QWidget *window : all())
        WindowConventions::Apply(window);
}

QList<QWidget *> ProgramWindows::all()
{
    QList<QWidget *> windows{&form1};
    // Dialogs of dialogs too, such as the editor's find and replace.
    const QList<QDialog *> dialogs = form1.findChildren<QDialog *>();
    for (QDialog *dialog : dialogs)
        windows.append(dialog);
    return windows;
}
