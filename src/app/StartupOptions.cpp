/*
 * Turns the command line into start options and picks the folder for settings. Parse starts from
 * the executable's folder, lets --home replace it, and stops at the first argument it does not
 * know, with a message in error.
 */
#include "StartupOptions.h"

#include "SharedHelpers.h"

#include <QDir>
#include <QFileInfo>

StartupOptions StartupOptions::Parse(const QStringList &arguments, const QString &executablePath)
{
    StartupOptions options;
    options.programDir = ProgramDirOf(executablePath);
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--home")) {
            if (i + 1 >= arguments.size()) {
                options.error = QStringLiteral("--home: не указан каталог");
                return options;
            }
            options.programDir = QDir(arguments.at(++i)).absolutePath();
            options.homeGiven = true;
        } else if (argument.startsWith(QLatin1String("--home="))) {
            // The prefix has 7 characters, so --home=/data leaves /data.
            options.programDir = QDir(argument.mid(7)).absolutePath();
            options.homeGiven = true;
        } else {
            options.error = QStringLiteral("Неизвестный параметр: ") + argument;
            return options;
        }
    }
    return options;
}

// The executable's folder is used only if it is writable and no ../share/lexivo folder marks an
// installed copy.
QString StartupOptions::SettingsFolder(const QString &executableFolder,
                                       const QString &userDataFolder)
{
    const QFileInfo folder(executableFolder);
    const bool installed =
        QFileInfo(QDir(executableFolder).filePath(QStringLiteral("../share/lexivo"))).isDir();
    if (folder.isDir() && folder.isWritable() && !installed)
        return executableFolder;
    return userDataFolder;
}
