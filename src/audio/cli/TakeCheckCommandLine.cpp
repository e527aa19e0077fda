/*
 * Implements `lexivo check` with optional loudness figures. The words are parsed and turned into a
 * list of paths, each regular file is measured by FiguresOf, and TakeCheckLine formats the figures
 * as one line on `out`. The driver handles the help, usage and refusal exits, all of which come
 * before the first take is measured. From then on a problem with one take only changes the final
 * status.
 */
#include "TakeCheckCommandLine.h"

#include "CommandLineDriver.h"
#include "OptionParser.h"
#include "SharedHelpers.h"
#include "TakeCheck.h"
#include "TakeListing.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace lexivo
{

namespace
{

const char Usage[] =
    "Использование:\n"
    "  lexivo check [--loudness] ЗАПИСИ...\n"
    "Параметры:\n"
    "  --loudness                       добавить громкость по EBU R128\n"
    "  -h, --help                       эта справка\n"
    "Проверяет каждую запись (файл WAV или все *.wav папки) и печатает по строке на\n"
    "запись, поля через табуляцию:\n"
    "  файл, длительность с, пик dBFS, RMS dBFS, срезанных отсчётов,\n"
    "  тишина в начале с, тишина в конце с, оценка\n"
    "и с --loudness ещё интегральная громкость LUFS и истинный пик dBTP (моно\n"
    "измеряется как двойное моно; запись короче 0,4 с - как повторённая до 0,4 с).\n"
    "Оценка: ok, clipped (3 и более отсчётов подряд на полной шкале), quiet (пик\n"
    "ниже -30 dBFS), short (меньше 0,15 с выше 1% полной шкалы), empty (нет кадров\n"
    "или только цифровая тишина) или unreadable. Тишина выводится как -144 dBFS.\n"
    "В имени файла обратная косая черта, табуляция, перевод строки и возврат каретки\n"
    "выводятся как \\\\, \\t, \\n и \\r. Проверяются только обычные файлы; о других\n"
    "(канал, устройство) сообщается, и код выхода - 1.\n"
    "Код выхода: 0 - все записи в порядке, 1 - есть плохие, 2 - неверные аргументы.\n";

// One name per line and one field per tab, whatever the name holds.
QString Escaped(const QString &name)
{
    // The backslash is escaped as well, which keeps the output reversible: a name with a real tab
    // prints as `a\t`, while a name with a backslash followed by the letter t prints as `a\\t`.
    // Without that the two would look the same.
    QString escaped;
    for (const QChar c : name) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else
            escaped += c;
    }
    return escaped;
}

// Reading a pipe or a device could wait forever, or never end.
bool IsRegularFile(const QString &path)
{
    struct stat status {
    };
    // stat follows links, so a link to a regular file passes. A path that cannot be examined, such
    // as a file deleted since the arguments were read, counts as not regular.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

QString TakeCheckLine(const TakeFigures &figures, bool withLoudness)
{
    using namespace FigureText;
    const QChar tab = QLatin1Char('\t');
    const TakeCheckResult &result = figures.check;
    // The file name is the one field here taken from outside the program's own wording and
    // numbers, so it alone is escaped; a raw tab in it would shift every later column.
    QString line = Escaped(result.file) + tab + Seconds(result.durationS) + tab +
                   Decibels(result.peakDbfs) + tab + Decibels(result.rmsDbfs) + tab +
                   QString::number(result.clippedSamples) + tab + Seconds(result.leadingSilenceS) +
                   tab + Seconds(result.trailingSilenceS) + tab + result.verdict;
    // The loudness fields go after the verdict, so the first eight columns keep their places with
    // or without the option.
    if (withLoudness)
        line += tab + Decibels(figures.loudness.integratedLufs) + tab +
                Decibels(figures.loudness.truePeakDbtp);
    return line;
}

int RunTakeCheckCommandLine(const QStringList &arguments, QIODevice &out, QIODevice &err)
{
    const CommandLineDriver driver(QStringLiteral("lexivo check"), QString::fromUtf8(Usage), out,
                                   err);
    // The second list names `loudness` as an option that stands alone, and its presence is read
    // back with has().
    const OptionParser::Parsed parsed =
        OptionParser({}, {QStringLiteral("loudness")}).parse(arguments);
    const bool withLoudness = parsed.has(QStringLiteral("loudness"));
    if (parsed.help)
        return driver.help();
    // A call without paths is a usage error even when the parser found nothing wrong; only the
    // message differs.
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
            // Returning from inside the collecting loop means that one missing path stops the run,
            // even when the paths before it exist.
            return driver.refusal(QStringLiteral("нет такого файла или папки: ") + argument);
        }
    }
    int status = CommandLineDriver::ExitSuccess;
    for (const QString &path : paths) {
        // The test stands before FiguresOf because opening a pipe there could block. The path is
        // reported on `err`, gets no line on `out`, and the remaining takes are still checked.
        if (!IsRegularFile(path)) {
            CommandLineDriver::WriteLine(
                err, QStringLiteral("lexivo check: не обычный файл, не проверен: ") + path);
            status = CommandLineDriver::ExitFailures;
            continue;
        }
        // The same flag goes to the measuring and to the formatting, so the loudness fields are
        // printed only when they were asked for here.
        const TakeFigures figures = FiguresOf(path, withLoudness);
        CommandLineDriver::WriteLine(out, TakeCheckLine(figures, withLoudness));
        // The status only moves from success to failures; a good take after a bad one does not
        // reset it.
        if (!figures.check.ok())
            status = CommandLineDriver::ExitFailures;
    }
    return status;
}

} // namespace lexivo
