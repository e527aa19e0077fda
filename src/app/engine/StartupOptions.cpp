/*
 * Turns the command line into a StartupOptions value and works out where settings and takes
 * belong. Parse() neither prints nor exits: trouble is left in the error field, and it is for the
 * caller to look at error, help and version before going on with programDir. The folder functions
 * only look at the disk and build paths; they create nothing.
 */
#include "StartupOptions.h"

#include "OptionParser.h"
#include "SharedHelpers.h"

#include <QDir>
#include <QFileInfo>

namespace lexivo
{

StartupOptions StartupOptions::Parse(const QStringList &arguments, const QString &executablePath)
{
    StartupOptions options;
    options.programDir = ProgramDirOf(executablePath);
    // The first argument is the program's own name, so parsing starts at the second.
    const OptionParser::Parsed parsed =
        OptionParser({QStringLiteral("home")}, {QStringLiteral("version")}).parse(arguments.mid(1));
    options.help = parsed.help;
    options.version = parsed.has(QStringLiteral("version"));
    // The first fault found is the one reported, and --home takes effect only when there is none:
    // with a stray argument programDir stays the executable's folder and homeGiven stays false.
    if (!parsed.error.isEmpty()) {
        options.error = parsed.error;
    } else if (!parsed.arguments.isEmpty()) {
        options.error = QStringLiteral("лишний аргумент ") + parsed.arguments.constFirst();
    } else if (parsed.has(QStringLiteral("home"))) {
        // A relative folder is resolved against the current directory now, so a later change of
        // directory does not move it.
        options.programDir = QDir(parsed.value(QStringLiteral("home"))).absolutePath();
        options.homeGiven = true;
    }
    return options;
}

QString StartupOptions::Usage()
{
    return QStringLiteral(
        "Использование:\n"
        "  lexivo [--home ПАПКА]            окно программы\n"
        "  lexivo text КОМАНДА [ФАЙЛ]       обработка текста (lexivo text --help)\n"
        "  lexivo export КОМАНДА ...        экспорт записей (lexivo export --help)\n"
        "  lexivo check ЗАПИСИ...           проверка записей (lexivo check --help)\n"
        "  lexivo speaker ЗАПИСИ [...]      профиль диктора (lexivo speaker --help)\n"
        "  lexivo history ЗАПИСИ [СЛОВО]    версии записей (lexivo history --help)\n"
        "  lexivo restore ЗАПИСИ СЛОВО [ВЕРСИЯ]  вернуть версию (lexivo restore --help)\n"
        "  lexivo reprocess ЗАПИСИ [СЛОВО...]  обработка заново (lexivo reprocess --help)\n"
        "Параметры:\n"
        "  --home ПАПКА                     настройки и модель шума в ПАПКЕ\n"
        "  --version                        версия программы\n"
        "  -h, --help                       эта справка\n"
        "Без --home настройки лежат рядом с программой, а у установленной программы -\n"
        "в папке данных пользователя (~/.local/share/Lexivo), а записи - в папке Lexivo\n"
        "папки музыки пользователя (или в ~/Lexivo, если её нет).\n");
}

QString StartupOptions::Version()
{
    // The literals are joined at compile time, so LEXIVO_VERSION must itself be a string literal.
    return QStringLiteral("lexivo " LEXIVO_VERSION "\n");
}

QString StartupOptions::SettingsFolder(const QString &executableFolder,
                                       const QString &userDataFolder)
{
    const QFileInfo folder(executableFolder);
    if (folder.isDir() && folder.isWritable() && !IsInstalled(executableFolder))
        return executableFolder;
    return userDataFolder;
}

bool StartupOptions::IsInstalled(const QString &executableFolder)
{
    // For /usr/bin this looks at /usr/share/lexivo, which must be a folder; a plain file of that
    // name does not count.
    return QFileInfo(QDir(executableFolder).filePath(QStringLiteral("../share/lexivo"))).isDir();
}

QString StartupOptions::InstalledTakesFolder(const QString &musicFolder, const QString &homeFolder)
{
    // An existing /home/u/Music gives /home/u/Music/Lexivo; an empty or missing one gives
    // /home/u/Lexivo.
    const bool hasMusic = !musicFolder.isEmpty() && QFileInfo(musicFolder).isDir() &&
                          QDir(musicFolder) != QDir(homeFolder);
    return QDir(hasMusic ? musicFolder : homeFolder).filePath(QStringLiteral("Lexivo"));
}

} // namespace lexivo
