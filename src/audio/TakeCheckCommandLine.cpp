/*
 * Runs `lexivo check`: parses the words, expands folders into take paths, then checks the paths
 * one by one and prints a tab-separated line for each. Results go to `out` and complaints to
 * `err`. The paths are all collected before the first take is checked, so a missing file ends the
 * run before any result is printed.
 */
#include "TakeCheckCommandLine.h"

#include "OptionParser.h"
#include "SharedHelpers.h"
#include "TakeCheck.h"
#include "TakeListing.h"

#include <QFileInfo>

namespace
{

const int ExitAllOk = 0;
const int ExitProblems = 1;
const int ExitUsage = 2;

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
    "или только цифровая тишина) или unreadable. Тишина выводится как -144 dBFS.\n"
    "Код выхода: 0 - все записи в порядке, 1 - есть плохие, 2 - неверные аргументы.\n";

void WriteLine(QIODevice &device, const QString &text)
{
    device.write((text + QLatin1Char('\n')).toUtf8());
}

QString Fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

QString TakeCheckLine(const TakeCheckResult &result)
{
    const QChar tab = QLatin1Char('\t');
    // Times get three decimals and levels one: 1.5 s prints as 1.500 and -3.04 dBFS as -3.0.
    return result.file + tab + Fixed(result.durationS, 3) + tab + Fixed(result.peakDbfs, 1) + tab +
           Fixed(result.rmsDbfs, 1) + tab + QString::number(result.clippedSamples) + tab +
           Fixed(result.leadingSilenceS, 3) + tab + Fixed(result.trailingSilenceS, 3) + tab +
           result.verdict;
}

int RunTakeCheckCommandLine(const QStringList &arguments, QIODevice &out, QIODevice &err)
{
    const OptionParser::Parsed parsed = OptionParser({}).parse(arguments);
    // Help is tested before the parse error, so it wins when both are set; its text then goes to
    // `out` with status 0.
    if (parsed.help) {
        out.write(Usage);
        return ExitAllOk;
    }
    if (!parsed.error.isEmpty() || parsed.arguments.isEmpty()) {
        // An empty parse error here means that no path was given, so the message asks for a take
        // or a folder instead.
        WriteLine(err,
                  QStringLiteral("lexivo check: ") +
                      (parsed.error.isEmpty() ? QStringLiteral("укажите запись или папку записей")
                                              : parsed.error));
        err.write(Usage);
        return ExitUsage;
    }
    QStringList paths;
    for (const QString &argument : parsed.arguments) {
        const QFileInfo info(argument);
        // A folder adds one path for each name ListTakes returns, while an existing file is taken
        // whatever its extension.
        if (info.isDir()) {
            for (const QString &name : ListTakes(argument))
                paths << JoinPath(argument, name);
        } else if (info.exists()) {
            paths << argument;
        } else {
            WriteLine(err, QStringLiteral("lexivo check: нет такого файла или папки: ") + argument);
            return ExitUsage;
        }
    }
    int status = ExitAllOk;
    for (const QString &path : paths) {
        const TakeCheckResult result = CheckTakeFile(path);
        WriteLine(out, TakeCheckLine(result));
        // One bad take decides the status of the whole run, but the loop goes on so that the later
        // takes are reported too.
        if (!result.ok())
            status = ExitProblems;
    }
    return status;
}
