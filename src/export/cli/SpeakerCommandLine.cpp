/*
 * Shows or edits the speaker profile of one folder. The arguments are parsed and the folder
 * checked first, then the stored profile is read, the options are applied to it in memory, and it
 * is written back only if there were any. The profile printed at the end is the one in memory,
 * with its id worked out for display.
 */
#include "SpeakerCommandLine.h"

#include "CommandLineDriver.h"
#include "OptionParser.h"
#include "SpeakerProfileFile.h"

#include <QFileInfo>

namespace lexivo
{

namespace
{

QString Usage()
{
    return QStringLiteral(
        "Использование:\n"
        "  lexivo speaker ЗАПИСИ [параметры]\n"
        "Параметры:\n"
        "  --name ИМЯ                       имя или псевдоним\n"
        "  --id КОД                         короткий id латиницей (пусто: из имени)\n"
        "  --language ЯЗЫК                  код языка ISO 639 (ru)\n"
        "  --gender ПОЛ                     male, female, other или пусто\n"
        "  --age ВОЗРАСТ                    under-18, 18-29, 30-49, 50-64, 65+ или пусто\n"
        "  --region РЕГИОН                  регион или акцент\n"
        "  --licence ЛИЦЕНЗИЯ               лицензия (CC BY-SA 4.0)\n"
        "  -h, --help                       эта справка\n"
        "Без параметров выводит профиль диктора папки ЗАПИСИ (ключ=значение);\n"
        "параметры задают поля профиля.\n");
}

void Print(const SpeakerProfile &profile, const QString &folder, QIODevice &out)
{
    // The id is computed on a copy from the last part of the folder path, and after any write, so
    // what is shown here does not get into the file.
    SpeakerProfile shown = profile;
    shown.id = profile.speakerId(QFileInfo(folder).fileName());
    out.write(shown.text());
}

} // namespace

int RunSpeakerCommandLine(const QStringList &arguments, QIODevice &out, QIODevice &err)
{
    const CommandLineDriver driver(QStringLiteral("lexivo speaker"), Usage(), out, err);
    const OptionParser::Parsed parsed = OptionParser(SpeakerProfile::Keys()).parse(arguments);
    // Help is answered before the parse error is looked at, so it wins when both are set.
    if (parsed.help)
        return driver.help();
    if (!parsed.error.isEmpty())
        return driver.usageError(parsed.error);
    if (parsed.arguments.size() != 1)
        return driver.usageError(QStringLiteral("нужна одна папка записей ЗАПИСИ"));
    const QString folder = parsed.arguments.at(0);
    if (!QFileInfo(folder).isDir())
        return driver.usageError(QStringLiteral("нет папки с записями \"%1\"").arg(folder));
    const SpeakerProfileFile::Loaded loaded = SpeakerProfileFile::Read(folder);
    if (!loaded.ok()) {
        driver.refusal(loaded.error);
        return CommandLineDriver::ExitFailures;
    }
    // A folder with no stored profile starts from a default one, which the options then fill.
    SpeakerProfile profile = loaded.profile.value_or(SpeakerProfile());
    // A refused value returns before Write(), so the options accepted ahead of it change nothing
    // on disk.
    for (const OptionParser::Option &option : parsed.options) {
        const QString problem = profile.set(option.name, option.value);
        if (!problem.isEmpty())
            return driver.usageError(problem);
    }
    QString error;
    if (!parsed.options.isEmpty() && !SpeakerProfileFile::Write(folder, profile, &error)) {
        driver.refusal(error);
        return CommandLineDriver::ExitFailures;
    }
    Print(profile, folder, out);
    return CommandLineDriver::ExitSuccess;
}

} // namespace lexivo
