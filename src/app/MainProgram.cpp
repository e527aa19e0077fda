#include "MainProgram.h"

#include "BatchBusy.h"
#include "CarbonStyle.h"
#include "ExportCommandLine.h"
#include "LexivoApplication.h"
#include "QtMediaPlayer.h"
#include "QtUserDialogs.h"
#include "RecordingSettings.h"
#include "RecordingsPanel.h"
#include "SharedState.h"
#include "StartupOptions.h"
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
#include "TakeCheckCommandLine.h"
#include "TextCommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <exception>
#include <memory>
#include <unistd.h>

namespace
{

int RunCommandLine(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString command = arguments.takeFirst();
    QFile in;
    QFile out;
    QFile err;
    in.open(stdin, QIODevice::ReadOnly);
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly);
    if (command == QLatin1String("text"))
        return RunTextCommandLine(arguments, in, out, err);
    if (command == QLatin1String("check"))
        return RunTakeCheckCommandLine(arguments, out, err);
    return RunExportCommandLine(arguments, out, err, isatty(fileno(stderr)) != 0);
}

int RunWindows(QtUserDialogs &dialogs)
{

    const StartupOptions options = StartupOptions::Parse(QCoreApplication::arguments(),
                                                         QCoreApplication::applicationFilePath());
    if (!options.error.isEmpty()) {
        dialogs.message(nullptr, options.error);
        return 2;
    }
    QDir().mkpath(options.programDir);

    SharedState state;
    state.programDir = options.programDir;
    state.recordDir = options.programDir;
    QtMediaPlayer player;

    // Every window is made once and lives for the whole run; closing one hides it.
    // The codec window comes before the batch windows, which read it.
    TForm1 form1(dialogs, state, player, state.recordDir);
    TForm2 form2(dialogs, &form1);
    // The noise model records with a player of its own: its countdown goes on after
    // its window closes and must never mix with a take.
    QtMediaPlayer noisePlayer;
    TForm3 form3(
        dialogs, noisePlayer, [&form1] { return form1.recordingSettings().format(); },
        state.programDir, [&state] { return state.soxPath; }, &form1);
    TAboutBox about(dialogs, &form1);
    TSOX_FORM soxForm(dialogs, state, &form1);
    TForm7 form7(&form1);
    BatchBusy batchBusy;
    TForm4 form4(dialogs, state, *form1.Panel3, form7, batchBusy, &form1);
    TForm5 form5(dialogs, state, *form1.Panel3, form7, batchBusy, &form1);
    TForm6 form6(dialogs, state, *form1.Panel3, form7, batchBusy, &form1);
    TForm8 form8(dialogs, state, *form1.Panel3, form7, batchBusy, &form1);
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
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        form1.move(screen->availableGeometry().center() - form1.rect().center());
    form1.show();
    return QApplication::exec();
}

} // namespace

int RunLexivo(int argc, char **argv)
{
    if (argc > 1 && (qstrcmp(argv[1], "text") == 0 || qstrcmp(argv[1], "export") == 0 ||
                     qstrcmp(argv[1], "check") == 0))
        return RunCommandLine(argc, argv);
    LexivoApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lexivo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Lexivo"));
    ApplyCarbonStyle(app);
    QtUserDialogs dialogs;
    app.setDialogs(&dialogs);
    // An error that escapes start-up is shown, and then the program ends.
    try {
        return RunWindows(dialogs);
    } catch (const std::exception &error) {
        dialogs.message(nullptr, QString::fromUtf8(error.what()));
    } catch (...) {
        dialogs.message(nullptr, QString());
    }
    return 1;
}
