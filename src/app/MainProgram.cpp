#include "MainProgram.h"

#include "CarbonStyle.h"
#include "ExportCommandLine.h"
#include "LexivoApplication.h"
#include "ProgramWindows.h"
#include "QtMediaPlayer.h"
#include "QtUserDialogs.h"
#include "SharedState.h"
#include "SpeakerCommandLine.h"
#include "StartupOptions.h"
#include "TakeCheckCommandLine.h"
#include "TextCommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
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
    if (command == QLatin1String("speaker"))
        return RunSpeakerCommandLine(arguments, out, err);
    return RunExportCommandLine(arguments, out, err, isatty(fileno(stderr)) != 0);
}

// Help, version and arguments that are not understood are answered before any
// window exists, so that they work without a display.
std::optional<int> AnswerWithoutWindows(int argc, char **argv)
{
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
        return 0;
    }
    return std::nullopt;
}

int RunWindows(QtUserDialogs &dialogs)
{
    StartupOptions options = StartupOptions::Parse(QCoreApplication::arguments(),
                                                   QCoreApplication::applicationFilePath());
    if (!options.error.isEmpty()) {
        dialogs.message(nullptr, options.error);
        return 2;
    }
    if (!options.homeGiven)
        options.programDir = StartupOptions::SettingsFolder(
            options.programDir, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    QDir().mkpath(options.programDir);

    SharedState state;
    state.programDir = options.programDir;
    state.recordDir = options.programDir;
    QtMediaPlayer player;
    QtMediaPlayer noisePlayer;
    ProgramWindows windows(dialogs, state, player, noisePlayer, state.recordDir);
    MainWindow &form1 = windows.form1;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        form1.move(screen->availableGeometry().center() - form1.rect().center());
    form1.show();
    return QApplication::exec();
}

} // namespace

int RunLexivo(int argc, char **argv)
{
    if (argc > 1 && (qstrcmp(argv[1], "text") == 0 || qstrcmp(argv[1], "export") == 0 ||
                     qstrcmp(argv[1], "check") == 0 || qstrcmp(argv[1], "speaker") == 0))
        return RunCommandLine(argc, argv);
    if (const std::optional<int> answered = AnswerWithoutWindows(argc, argv))
        return *answered;
    LexivoApplication app(argc, argv);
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
