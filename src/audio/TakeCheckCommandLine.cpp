#include "TakeCheckCommandLine.h"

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
    "Usage: lexivo check TAKES...\n"
    "Checks each take (a WAV file, or every *.wav of a folder) and prints one line per\n"
    "take, its fields separated by tabs:\n"
    "  file, duration s, peak dBFS, RMS dBFS, clipped samples,\n"
    "  leading silence s, trailing silence s, verdict\n"
    "The verdict is ok, clipped (runs of 3 or more samples at full scale), quiet (peak\n"
    "under -30 dBFS), short (under 0.15 s above 1% of full scale), empty (no frames\n"
    "or no sound) or unreadable. Silence is reported as -144 dBFS.\n"
    "Exit status: 0 when every take is ok, 1 when some take is not, 2 for bad arguments.\n";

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
    return result.file + tab + Fixed(result.durationS, 3) + tab + Fixed(result.peakDbfs, 1) + tab +
           Fixed(result.rmsDbfs, 1) + tab + QString::number(result.clippedSamples) + tab +
           Fixed(result.leadingSilenceS, 3) + tab + Fixed(result.trailingSilenceS, 3) + tab +
           result.verdict;
}

int RunTakeCheckCommandLine(const QStringList &arguments, QIODevice &out, QIODevice &err)
{
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        out.write(Usage);
        return ExitAllOk;
    }
    if (arguments.isEmpty()) {
        WriteLine(err, QStringLiteral("lexivo check: name a folder of takes or a take"));
        err.write(Usage);
        return ExitUsage;
    }
    QStringList paths;
    for (const QString &argument : arguments) {
        const QFileInfo info(argument);
        if (info.isDir()) {
            for (const QString &name : ListTakes(argument))
                paths << JoinPath(argument, name);
        } else if (info.exists()) {
            paths << argument;
        } else {
            WriteLine(err, QStringLiteral("lexivo check: no such file or folder: ") + argument);
            return ExitUsage;
        }
    }
    int status = ExitAllOk;
    for (const QString &path : paths) {
        const TakeCheckResult result = CheckTakeFile(path);
        WriteLine(out, TakeCheckLine(result));
        if (!result.ok())
            status = ExitProblems;
    }
    return status;
}
