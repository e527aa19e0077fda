#pragma once

#include <QString>
#include <QStringList>

namespace lexivo
{

// What the command line asks of a start of the window program.
struct StartupOptions {
    QString programDir; // --home DIR, or the executable's folder
    bool homeGiven = false;
    bool help = false;    // --help, -h: print the usage
    bool version = false; // --version
    QString error;        // a message when the arguments are not understood

    static StartupOptions Parse(const QStringList &arguments, const QString &executablePath);
    // The usage of the program and its commands, in the layout of every command's help.
    static QString Usage();
    static QString Version();

    // Where the settings live without --home: the executable's folder, as in a
    // build tree, unless it cannot be written or belongs to an installed copy
    // (a bin folder beside share/lexivo); then the user's data folder.
    static QString SettingsFolder(const QString &executableFolder, const QString &userDataFolder);
    // An installed copy is a bin folder beside share/lexivo.
    static bool IsInstalled(const QString &executableFolder);
    // Where an installed copy keeps its takes: a visible "Lexivo" in the
    // user's music folder, or in the home folder when there is no music folder.
    static QString InstalledTakesFolder(const QString &musicFolder, const QString &homeFolder);
};

} // namespace lexivo
