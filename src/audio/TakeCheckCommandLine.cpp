#include "TakeCheckCommandLine.h"

#include "CommandLineDriver.h"
#include "OptionParser.h"
#include "SharedHelpers.h"
#include "TakeCheck.h"
#include "TakeListing.h"

#include <QFileInfo>

namespace
{

const char Usage[] =
    "Использование:\n"
    "  lexivo check ЗАПИСИ...\n"
    "Параметры:\n"
    "  -h, --help                       эта справка\n"
    "Проверяет каждую запись (файл WAV или все *.wav папки) и печатает по строке на\n"
    "запись, поля через табуляцию:\n"
    "  файл, длительность с, пик dBFS, RMS dBFS, срезанных отсчётов,\n"
    "  тишина в начале с, тишина в конце с, оценка\n"
    "Оценка: ok, clipped (3 и более отсчётов подряд на полной шкале), quiet (пик\n"
    "ниже -30 dBFS), short (меньше 0,15 с выше 1% полной шкалы), empty (нет кадров\n"
    "или звука) или unreadable. Тишина выводится как -144 dBFS.\n"
    "Код выхода: 0 - все записи в порядке, 1 - есть плохие, 2 - неверные аргументы.\n";

QString Fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

QString TakeCheckLine(const TakeCheckResult &result)
{
    const QChar tab = QLatin1Char('\t');
    return result.file + tab + Fixed(result.durationS, 3) + tab + Fixed(result.peakDbfs, 1) + tab +
           Fixed(result.rmsDbfs, 1) + tab + QString::number(result.clippedSamples) + tab +
           Fixed(result.leadingSilenceS, 3) + tab + Fixed(result.trailingSilenceS, 3) + tab +
           result.verdict;
}

int RunTakeCheckCommandLine(const QStringList &arguments, QIODevice &out, QIODevice &err)
{
    const CommandLineDriver driver(QStringLiteral("lexivo check"), QString::fromUtf8(Usage), out,
                                   err);
    const OptionParser::Parsed parsed = OptionParser({}).parse(arguments);
    if (parsed.help)
        return driver.help();
    if (!parsed.error.isEmpty() || parsed.arguments.isEmpty())
        return driver.usageError(parsed.error.isEmpty()
                                     ? QStringLiteral("укажите запись или папку записей")
                                     : parsed.error);
    QStringList paths;
    for (const QString &argument : parsed.arguments) {
        const QFileInfo info(argument);
        if (info.isDir()) {
            for (const QString &name : ListTakes(argument))
                paths << JoinPath(argument, name);
        } else if (info.exists()) {
            paths << argument;
        } else {
            return driver.refusal(QStringLiteral("нет такого файла или папки: ") + argument);
        }
    }
    int status = CommandLineDriver::ExitSuccess;
    for (const QString &path : paths) {
        const TakeCheckResult result = CheckTakeFile(path);
        CommandLineDriver::WriteLine(out, TakeCheckLine(result));
        if (!result.ok())
            status = CommandLineDriver::ExitFailures;
    }
    return status;
}
