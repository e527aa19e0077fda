/*
 * Starts the window program in two stages. RunWindowProgram first lets AnswerWithoutWindows deal
 * with calls that need no window, then sets up the application and turns an escaping exception
 * into a message and exit code 1. RunWindows reads the options, settles the settings and takes
 * folders, claims the latter, builds the windows and runs the event loop. Its objects are locals
 * that refer to one another, so each must be declared after the ones it uses.
 */
#include "WindowProgram.h"

#include "CarbonStyle.h"
#include "LexivoApplication.h"
#include "ProgramSettings.h"
#include "ProgramStart.h"
#include "ProgramWindows.h"
#include "QtSoundCapture.h"
#include "QtSoundPlayback.h"
#include "QtUserDialogs.h"
#include "StagedLeftovers.h"
#include "StartupOptions.h"
#include "TakesFolderClaim.h"
#include "TakesFolderFollower.h"
#include "TakesFolderQuestion.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

#include <exception>
#include <optional>

namespace lexivo
{

namespace
{

int RunWindows(QtUserDialogs &dialogs)
{
    StartupOptions options = StartupOptions::Parse(QCoreApplication::arguments(),
                                                   QCoreApplication::applicationFilePath());
    if (!options.error.isEmpty()) {
        dialogs.message(nullptr, options.error);
        // Bad options end with 2, while an exception that escapes ends with 1.
        return 2;
    }
    // Kept aside because programDir may be replaced just below, while IsInstalled needs the folder
    // it held at first.
    const QString executableFolder = options.programDir;
    if (!options.homeGiven)
        options.programDir = StartupOptions::SettingsFolder(
            options.programDir, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    QDir().mkpath(options.programDir);
    // A settings file whose writing a kill cut short left its hidden copy here.
    StagedLeftovers::ClearIn(options.programDir);

    ProgramSettings settings(options.programDir);
    QString takesFolder = options.programDir;
    // The hidden data folder is no place to look for one's takes.
    if (!options.homeGiven && StartupOptions::IsInstalled(executableFolder)) {
        takesFolder = StartupOptions::InstalledTakesFolder(
            QStandardPaths::writableLocation(QStandardPaths::MusicLocation), QDir::homePath());
        QDir().mkpath(takesFolder);
    }
    TakesFolderClaim claim;
    // The claim may change takesFolder to one the user picks instead, so it has to come before the
    // windows are given the folder.
    const bool writable = ClaimTakesFolderOrAsk(claim, dialogs, takesFolder);
    QtSoundCapture capture;
    QtSoundPlayback playback;
    QtSoundCapture noiseCapture;
    ProgramWindows windows(dialogs, settings, capture, playback, noiseCapture, takesFolder);
    MainWindow &mainWindow = windows.mainWindow;
    // The follower is connected only after this first claim, so its result is passed on by hand.
    if (!writable)
        mainWindow.setTakesReadOnly(true);
    TakesFolderFollower follower(claim, settings, dialogs);
    QObject::connect(&follower, &TakesFolderFollower::writableChanged, &mainWindow,
                     [&mainWindow](bool canWrite) { mainWindow.setTakesReadOnly(!canWrite); });
    QObject::connect(&follower, &TakesFolderFollower::folderChosen, &mainWindow,
                     &MainWindow::showTakesFolder);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // A small screen gets a window that it shows whole, down to the smallest
        // size at which every control is.
        const QRect available = screen->availableGeometry();
        // Each side is cut on its own: a window of 1280 by 700 on a free area of 1024 by 728
        // becomes 1024 by 700. The move comes after it, as centring uses the new size.
        mainWindow.resize(mainWindow.size().boundedTo(available.size()));
        mainWindow.move(available.center() - mainWindow.rect().center());
    }
    mainWindow.show();
    return QApplication::exec();
}

} // namespace

int RunWindowProgram(int argc, char **argv)
{
    // Runs before the application object exists, so such calls do not need a display.
    if (const std::optional<int> answered = AnswerWithoutWindows(argc, argv))
        return *answered;
    LexivoApplication app(argc, argv);
    ApplyCarbonStyle(app);
    // Declared outside the try block, so the handlers can still show a message.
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

} // namespace lexivo
