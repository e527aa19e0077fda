/*
 * Runs the exports from the command line. Arguments are parsed, paths checked and made absolute,
 * takes listed and planned outputs compared with them; only then is an engine prepared and handed
 * to DriveExport(), which turns it until it finishes or a signal arrives. Results go to out and
 * problems to err, and the returned number is the exit status of the process. The "dataset"
 * command branches off before all this.
 */
#include "ExportCommandLine.h"

#include "BatchLoop.h"
#include "CommandLineProgress.h"
#include "ConversionEngine.h"
#include "DatabaseEngine.h"
#include "DatasetCommandLine.h"
#include "ExportOptions.h"
#include "FileErrorText.h"
#include "InterruptSignals.h"
#include "MergeEngine.h"
#include "OutputPathCheck.h"
#include "TakeListing.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace
{

// Scripts can tell the outcomes apart: 1 means that the export ran with failures, could not start
// or found no takes, 2 that the request itself was refused.
const int ExitSuccess = 0;
const int ExitFailures = 1;
const int ExitUsage = 2;

// How long a stopped run may take to see its SoX processes gone.
const int StopWaitMs = 5000;

void WriteLine(QIODevice &device, const QString &text)
{
    device.write((text + QLatin1Char('\n')).toUtf8());
}

int UsageError(QIODevice &err, const QString &problem)
{
    WriteLine(err, QStringLiteral("lexivo export: ") + problem);
    err.write(ExportOptions::Usage().toUtf8());
    return ExitUsage;
}

} // namespace

// Expects an engine that has already been prepared. A job count of zero or less leaves the
// engine's own setting in place.
int DriveExport(BatchEngine &engine, int jobs, QIODevice &out, QIODevice &err,
                CommandLineProgress &progress)
{
    // Created before engine.start(), so that it is already in place while the engine starts.
    InterruptSignals interrupts;
    if (jobs > 0)
        engine.setJobs(jobs);
    if (const auto problem = engine.start()) {
        WriteLine(err, *problem);
        return ExitFailures;
    }
    while (!engine.isFinished()) {
        BatchLoop::Turn(engine);
        if (engine.position() > 0)
            progress.show(engine.caption(), engine.position(), engine.maximum());
        // Checked after every turn, so a signal caught during the last one still decides the exit
        // status. The engine is cancelled before the wait, which is limited to StopWaitMs so that
        // a stuck process cannot hold the program forever.
        if (const int signal = interrupts.caught()) {
            engine.cancel();
            BatchLoop::AwaitProcesses(engine, StopWaitMs);
            progress.done();
            return InterruptSignals::ExitStatus(signal);
        }
    }
    progress.done();
    const BatchReport &report = engine.report();
    // One failed take is enough to send the final message to err and return 1, even if all the
    // others were written.
    const bool allTakesDone = report.failureCount() == 0 && !report.isFatal();
    WriteLine(allTakesDone ? out : err, engine.finalMessage());
    return allTakesDone ? ExitSuccess : ExitFailures;
}

namespace
{

int RunConversion(const ExportOptions &options, const QStringList &takes, QIODevice &out,
                  QIODevice &err, CommandLineProgress &progress)
{
    ConversionSettings settings;
    settings.soxPath = options.soxPath;
    settings.takesFolder = options.takesFolder;
    settings.targetFolder = options.target;
    settings.format = options.audio;
    settings.type =
        options.format == QStringLiteral("mp3") ? ConversionType::Mp3 : ConversionType::Ogg;
    settings.codec = options.codec;
    ConversionEngine engine;
    // The lambda holds its own copy of the settings and hands out the same values whenever it is
    // asked; nothing changes them during a command-line run.
    engine.prepare(takes, [settings] { return settings; });
    return DriveExport(engine, options.jobs, out, err, progress);
}

int RunMerge(const ExportOptions &options, const QStringList &takes, QIODevice &out, QIODevice &err,
             CommandLineProgress &progress)
{
    const MergeSettings settings{options.soxPath, options.audio, options.codec};
    MergeEngine engine;
    // The dereference relies on CheckPaths(), which has already refused a merge target whose
    // extension gives no format.
    engine.prepare(options.takesFolder, takes, options.target,
                   *MergeEngine::FormatOfPath(options.target), [settings] { return settings; });
    return DriveExport(engine, options.jobs, out, err, progress);
}

int RunDatabase(const ExportOptions &options, const QStringList &takes, QIODevice &out,
                QIODevice &err, CommandLineProgress &progress)
{
    DatabaseSettings settings;
    settings.soxPath = options.soxPath;
    settings.format = options.audio;
    // The position in TypeItems() equals the enum value: "ogg" is at 2, which is SoundType::Ogg.
    // The type must be one of the listed names, as a missing one would give -1.
    settings.type = SoundType(DatabaseEngine::TypeItems().indexOf(options.type));
    settings.codec = options.codec;
    DatabaseEngine engine;
    engine.prepare(options.target, options.takesFolder, takes, [settings] { return settings; });
    const bool force = options.force;
    // There is nobody to ask here, so the force option answers every confirmation in advance and
    // the question's text is ignored.
    engine.setLossConfirmation([force](const QString &) { return force; });
    return DriveExport(engine, options.jobs, out, err, progress);
}

// Returns an empty string when all is well. It also changes the options: both paths become
// absolute, so later steps do not depend on the current folder.
QString CheckPaths(ExportOptions &options)
{
    const QFileInfo takes(options.takesFolder);
    if (!takes.isDir())
        return QStringLiteral("нет папки с записями \"%1\"").arg(options.takesFolder);
    options.takesFolder = takes.absoluteFilePath();
    options.target = QFileInfo(options.target).absoluteFilePath();
    if (options.command == QStringLiteral("convert")) {
        std::error_code code;
        // Missing parent folders are created too, and a folder that already exists is not an
        // error.
        std::filesystem::create_directories(QFile::encodeName(options.target).toStdString(), code);
        if (code)
            return QStringLiteral("не удалось создать папку \"%1\": %2")
                .arg(options.target, FileErrorText::Reason(code));
    }
    if (options.command == QStringLiteral("merge") && !MergeEngine::FormatOfPath(options.target))
        return QStringLiteral("у файла \"%1\" должно быть расширение .mp3, .ogg или .wav")
            .arg(options.target);
    return QString();
}

// Every file the export would write, checked against the takes it reads.
QString RefusedOutputs(const ExportOptions &options, const QStringList &takes)
{
    if (options.command == QStringLiteral("merge"))
        return OutputPathCheck::ForMerge(options.takesFolder, takes, options.target);
    if (options.command == QStringLiteral("db"))
        return OutputPathCheck::ForDatabase(options.takesFolder, takes, options.target);
    // Just the folders and the type are filled in, which is what the target paths are built from;
    // no command is run with these settings.
    ConversionSettings settings;
    settings.takesFolder = options.takesFolder;
    settings.targetFolder = options.target;
    settings.type =
        options.format == QStringLiteral("mp3") ? ConversionType::Mp3 : ConversionType::Ogg;
    return OutputPathCheck::ForConversion(settings, takes);
}

} // namespace

int RunExportCommandLine(const QStringList &arguments, QIODevice &out, QIODevice &err,
                         bool errIsTerminal)
{
    // Comes before the help check, so "dataset --help" reaches the dataset command with its own
    // arguments. value(0) yields an empty string when there are no arguments, where at(0) would be
    // out of range.
    if (arguments.value(0) == QStringLiteral("dataset"))
        return RunDatasetCommandLine(arguments.mid(1), out, err, errIsTerminal);
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        out.write(ExportOptions::Usage().toUtf8());
        return ExitSuccess;
    }
    QString problem;
    ExportOptions options = ExportOptions::Parse(arguments, &problem);
    if (problem.isEmpty())
        problem = CheckPaths(options);
    if (!problem.isEmpty())
        return UsageError(err, problem);
    const QStringList takes = ListTakes(options.takesFolder);
    if (takes.isEmpty()) {
        WriteLine(err, QStringLiteral("lexivo export: Нет записей"));
        return ExitFailures;
    }
    // Outputs are compared with the takes before an engine exists, so a refused export has not yet
    // overwritten a recording.
    if (const QString refusal = RefusedOutputs(options, takes); !refusal.isEmpty()) {
        WriteLine(err, QStringLiteral("lexivo export: ") + refusal);
        return ExitUsage;
    }
    CommandLineProgress progress(err, errIsTerminal);
    if (options.command == QStringLiteral("convert"))
        return RunConversion(options, takes, out, err, progress);
    if (options.command == QStringLiteral("merge"))
        return RunMerge(options, takes, out, err, progress);
    // Whatever is neither convert nor merge runs as a database export.
    return RunDatabase(options, takes, out, err, progress);
}
