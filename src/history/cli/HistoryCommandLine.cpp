/*
 * Parses the words after `lexivo history` or `lexivo restore`, checks their number and the takes
 * folder, then prints versions or brings one back. RunHistoryCommandLine does all the argument
 * checks, so PrintHistory and Restore may take argument 0 and, for a restore, argument 1 as given.
 * Listing only reads and claims nothing, while a restore must hold the folder's claim first. Usage
 * errors and refusals go through the one CommandLineDriver, which also carries the output device.
 */
#include "HistoryCommandLine.h"

#include "CommandLineDriver.h"
#include "OptionParser.h"
#include "TakeHistory.h"
#include "TakesFolderClaim.h"

#include <QFileInfo>

namespace lexivo
{

namespace
{

QString HistoryUsage()
{
    return QStringLiteral(
        "Использование:\n"
        "  lexivo history ЗАПИСИ [СЛОВО]\n"
        "Параметры:\n"
        "  -h, --help                       эта справка\n"
        "Выводит версии записей папки ЗАПИСИ (или одного слова СЛОВО), по строке на\n"
        "версию, через табуляцию: слово, id версии, дата (ISO 8601), длительность в\n"
        "секундах, вердикт проверки, есть ли исходная запись (yes/no).\n");
}

QString RestoreUsage()
{
    return QStringLiteral(
        "Использование:\n"
        "  lexivo restore ЗАПИСИ СЛОВО [ВЕРСИЯ]\n"
        "Параметры:\n"
        "  -h, --help                       эта справка\n"
        "Возвращает слову СЛОВО последнюю версию записи или версию ВЕРСИЯ (её id из\n"
        "lexivo history); нынешняя запись становится версией. Пока папку ЗАПИСИ держит\n"
        "другая запущенная копия Lexivo, ничего не меняет (код 1).\n");
}

QString Line(const TakeVersion &version)
{
    // The column count stays at six for scripts: an empty verdict becomes "-" and never an empty
    // field. Seconds always have three decimals, so 2.5 is printed as 2.500, and the date is
    // turned to UTC so that it does not depend on the machine's time zone.
    return QStringList{version.word,
                       version.id,
                       version.recorded.toUTC().toString(Qt::ISODate),
                       QString::number(version.seconds, 'f', 3),
                       version.verdict.isEmpty() ? QStringLiteral("-") : version.verdict,
                       version.hasRaw ? QStringLiteral("yes") : QStringLiteral("no")}
        .join(QLatin1Char('\t'));
}

int PrintHistory(const CommandLineDriver &driver, const TakeHistory &history,
                 const QStringList &arguments)
{
    // With no word given, history.words() names just the words that have versions, so a folder
    // without history prints nothing and still succeeds. A word the user named is held to more:
    // having no versions is a refusal.
    const QStringList words = arguments.size() > 1 ? arguments.mid(1) : history.words();
    for (const QString &word : words) {
        const QList<TakeVersion> versions = history.versions(word);
        if (versions.isEmpty() && arguments.size() > 1) {
            driver.refusal(QStringLiteral("у слова \"%1\" нет версий").arg(word));
            return CommandLineDriver::ExitFailures;
        }
        for (const TakeVersion &version : versions)
            CommandLineDriver::WriteLine(driver.out(), Line(version));
    }
    return CommandLineDriver::ExitSuccess;
}

// A restore changes takes, so it waits for no one: it claims the folder as
// the window does, or leaves it alone.
int Restore(const CommandLineDriver &driver, TakeHistory &history, const QStringList &arguments)
{
    // A local, so that the claim object lives until the restore has returned; it is taken before
    // the versions are looked up.
    TakesFolderClaim claim;
    if (!claim.claim(arguments.at(0))) {
        driver.refusal(TakesFolderClaim::InUseText(arguments.at(0)));
        return CommandLineDriver::ExitFailures;
    }
    const QString word = arguments.at(1);
    // value() gives an empty string when there is no third argument, so a missing version and an
    // empty one both mean the latest.
    QString id = arguments.value(2);
    if (id.isEmpty()) {
        const QList<TakeVersion> versions = history.versions(word);
        if (versions.isEmpty()) {
            driver.refusal(QStringLiteral("у слова \"%1\" нет версий").arg(word));
            return CommandLineDriver::ExitFailures;
        }
        // versions() sorts by id, and ids are UTC timestamps of fixed width, so the last one is
        // the version set aside most recently.
        id = versions.constLast().id;
    }
    QString displaced;
    QString error;
    if (!history.restore(word, id, &displaced, &error)) {
        driver.refusal(error);
        return CommandLineDriver::ExitFailures;
    }
    // Empty when the word had no take to displace, and then there is nothing to report.
    if (!displaced.isEmpty())
        CommandLineDriver::WriteLine(
            driver.out(), QStringLiteral("Прежняя запись стала версией %1").arg(displaced));
    return CommandLineDriver::ExitSuccess;
}

} // namespace

int RunHistoryCommandLine(const QString &command, const QStringList &arguments, QIODevice &out,
                          QIODevice &err)
{
    const bool restoring = command == QLatin1String("restore");
    const CommandLineDriver driver(QStringLiteral("lexivo ") + command,
                                   restoring ? RestoreUsage() : HistoryUsage(), out, err);
    const OptionParser::Parsed parsed = OptionParser({}).parse(arguments);
    // Help is answered before parse errors and the argument count, so `lexivo restore --help`
    // works without a folder or a word.
    if (parsed.help)
        return driver.help();
    if (!parsed.error.isEmpty())
        return driver.usageError(parsed.error);
    const qsizetype count = parsed.arguments.size();
    // A restore takes the folder, the word and perhaps a version (2 or 3); a listing takes the
    // folder and perhaps a word (1 or 2).
    if (restoring ? (count < 2 || count > 3) : (count < 1 || count > 2))
        return driver.usageError(QStringLiteral("неверное число аргументов"));
    const QString folder = parsed.arguments.at(0);
    // Needed because the listing calls treat a folder they cannot open as one without history: a
    // mistyped path would print nothing and exit with success.
    if (!QFileInfo(folder).isDir())
        return driver.usageError(QStringLiteral("нет папки с записями \"%1\"").arg(folder));
    TakeHistory history(folder);
    return restoring ? Restore(driver, history, parsed.arguments)
                     : PrintHistory(driver, history, parsed.arguments);
}

} // namespace lexivo
