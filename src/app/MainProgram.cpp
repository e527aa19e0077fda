/*
 * Starts the program in one of three ways, chosen from the raw arguments before any Qt application
 * object exists. A known command word in first place runs a console command under
 * QCoreApplication. Otherwise the options are parsed, and help, version or a mistake is answered
 * on the standard streams. Only then is the window application made, the settings and takes
 * folders settled, the takes folder claimed and the windows shown. Each way ends in an exit
 * status: 2 stands for arguments not understood, 1 for output that could not be written or an
 * exception.
 */
#include "MainProgram.h"

#include "CarbonStyle.h"
#include "ExportCommandLine.h"
#include "HistoryCommandLine.h"
#include "LexivoApplication.h"
#include "ProgramSettings.h"
#include "ProgramWindows.h"
#include "QtSoundCapture.h"
#include "QtSoundPlayback.h"
#include "QtUserDialogs.h"
#include "ReprocessCommandLine.h"
#include "SpeakerCommandLine.h"
#include "StagedLeftovers.h"
#include "StartupOptions.h"
#include "TakeCheckCommandLine.h"
#include "TakesFolderClaim.h"
#include "TakesFolderFollower.h"
#include "TextCommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <unistd.h>

namespace lexivo
{

namespace
{

// The last line takes whatever the tests above it did not, which for now is "export". A new
// command word needs a test here and an entry in the list in RunLexivo; with the entry alone it
// would run as an export.
int RunCommand(const QString &command, const QStringList &arguments, QFile &in, QFile &out,
               QFile &err)
{
    if (command == QLatin1String("text"))
        return RunTextCommandLine(arguments, in, out, err);
    if (command == QLatin1String("check"))
        return RunTakeCheckCommandLine(arguments, out, err);
    if (command == QLatin1String("history") || command == QLatin1String("restore"))
        return RunHistoryCommandLine(command, arguments, out, err);
    if (command == QLatin1String("reprocess"))
        return RunReprocessCommandLine(arguments, out, err);
    if (command == QLatin1String("speaker"))
        return RunSpeakerCommandLine(arguments, out, err);
    // Export is also told whether the error stream is a terminal.
    return RunExportCommandLine(arguments, out, err, isatty(fileno(stderr)) != 0);
}

// A full disk or a closed pipe behind the standard output is a failure: output
// cut short must not end with status 0.
bool OutputWritten(QFile &out)
{
    // Bytes still held by the QFile have to reach the C stream before that stream is flushed. The
    // result is kept aside so that fflush runs even when this step failed.
    const bool flushed = out.flush();
    errno = 0;
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0 && flushed)
        return true;
    // errno was cleared after the first flush, so it can only speak for the C stream; when it is
    // still 0, the QFile's own error text is used.
    const QString reason =
        errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : out.errorString();
    const QString text =
        QStringLiteral("lexivo: не удалось записать в стандартный вывод: ") + reason + u'\n';
    std::fputs(text.toUtf8().constData(), stderr);
    return false;
}

// Needs at least one argument after the program name, as takeFirst must not meet an empty list;
// RunLexivo calls it only after checking argv[1].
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
    const int status = RunCommand(command, arguments, in, out, err);
    err.flush();
    // The output check runs first, so its message appears even when the command failed. The
    // command's own status wins: a failed write turns 0 into 1 but leaves 3 as 3.
    return OutputWritten(out) || status != 0 ? status : 1;
}

// Help, version and arguments that are not understood are answered before any
// window exists, so that they work without a display.
std::optional<int> AnswerWithoutWindows(int argc, char **argv)
{
    // There is no application object to ask for the arguments yet, so they are converted here.
    QStringList words;
    for (int i = 0; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    const StartupOptions options = StartupOptions::Parse(words, words.value(0));
    if (!options.error.isEmpty()) {
        const QString text = QStringLiteral("lexivo: ") + options.error + QLatin1Char('\n') +
                             StartupOptions::Usage();
        std::fputs(text.toUtf8().constData(), stderr);
        return 2;
    }
    if (options.help || options.version) {
        const QString text = options.help ? StartupOptions::Usage() : StartupOptions::Version();
        std::fputs(text.toUtf8().constData(), stdout);
        // The text went out through the C stream; this file is opened on it only because
        // OutputWritten needs one to check.
        QFile out;
        out.open(stdout, QIODevice::WriteOnly);
        return OutputWritten(out) ? 0 : 1;
    }
    // No value means that the start goes on to the windows.
    return std::nullopt;
}

// Parses the arguments a second time, now that the application object can give the path of the
// executable. The objects below are destroyed in reverse order, so the windows go before the
// settings, sound devices and claim made ahead of them.
int RunWindows(QtUserDialogs &dialogs)
{
    StartupOptions options = StartupOptions::Parse(QCoreApplication::arguments(),
                                                   QCoreApplication::applicationFilePath());
    if (!options.error.isEmpty()) {
        dialogs.message(nullptr, options.error);
        return 2;
    }
    // Kept before programDir may be replaced below, since the test for an installed program needs
    // the original folder.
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
    const bool writable = claim.claimOrAsk(dialogs, takesFolder);
    QtSoundCapture capture;
    QtSoundPlayback playback;
    QtSoundCapture noiseCapture;
    ProgramWindows windows(dialogs, settings, capture, playback, noiseCapture, takesFolder);
    MainWindow &mainWindow = windows.mainWindow;
    // The state at start is set by hand; the follower's signals are connected further down and
    // bring later changes.
    if (!writable)
        mainWindow.setTakesReadOnly(true);
    TakesFolderFollower follower(claim, settings, dialogs);
    // The signal says whether writing is possible and the setter wants the opposite. With the
    // window as context, the connection ends with it.
    QObject::connect(&follower, &TakesFolderFollower::writableChanged, &mainWindow,
                     [&mainWindow](bool canWrite) { mainWindow.setTakesReadOnly(!canWrite); });
    QObject::connect(&follower, &TakesFolderFollower::folderChosen, &mainWindow,
                     &MainWindow::showTakesFolder);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // A small screen gets a window that it shows whole, down to the smallest
        // size at which every control is.
        const QRect available = screen->availableGeometry();
        mainWindow.resize(mainWindow.size().boundedTo(available.size()));
        // On a free area of 1366 by 728, a window of 1000 by 800 becomes 1000 by 728 and moves to
        // 183, 0.
        mainWindow.move(available.center() - mainWindow.rect().center());
    }
    mainWindow.show();
    return QApplication::exec();
}

} // namespace

// Only the first argument can be a command word: after an option the same word goes to the option
// parser.
int RunLexivo(int argc, char **argv)
{
    if (argc > 1 && (qstrcmp(argv[1], "text") == 0 || qstrcmp(argv[1], "export") == 0 ||
                     qstrcmp(argv[1], "check") == 0 || qstrcmp(argv[1], "speaker") == 0 ||
                     qstrcmp(argv[1], "history") == 0 || qstrcmp(argv[1], "restore") == 0 ||
                     qstrcmp(argv[1], "reprocess") == 0))
        return RunCommandLine(argc, argv);
    if (const std::optional<int> answered = AnswerWithoutWindows(argc, argv))
        return *answered;
    LexivoApplication app(argc, argv);
    ApplyCarbonStyle(app);
    QtUserDialogs dialogs;
    app.setDialogs(&dialogs);
    // An error that escapes start-up is shown, and then the program ends.
    try {
        // The dialogs live outside this call, so they are still there to show the error after the
        // windows have been destroyed by the exception.
        return RunWindows(dialogs);
    } catch (const std::exception &error) {
        dialogs.message(nullptr, QString::fromUtf8(error.what()));
    } catch (...) {
        dialogs.message(nullptr, QString());
    }
    return 1;
}

} // namespace lexivo
