/*
 * Sends the words after "lexivo export" to the dataset command or to one of three batch engines
 * and returns the exit status. The words are parsed and the paths checked first, then the takes
 * are listed, then the outputs are checked against those takes, and only then does an engine run.
 * CheckPaths() rewrites both paths as absolute ones, and the later steps use them in that form.
 * The folder guard lives through the whole run and is told to keep its folder only after full
 * success.
 */
#include "ExportCommandLine.h"

#include "BatchCommandLine.h"
#include "CommandLineDriver.h"
#include "CommandLineProgress.h"
#include "ConversionEngine.h"
#include "DatabaseEngine.h"
#include "DatasetCommandLine.h"
#include "ExportOptions.h"
#include "MergeEngine.h"
#include "OutputFolderGuard.h"
#include "OutputPathCheck.h"
#include "TakeListing.h"

#include <QFileInfo>

namespace lexivo
{

namespace
{

// A type name that TypeNamed() does not recognise gives the fallback; the audio and codec
// parameters are taken over unchanged.
OutputFormat FormatOf(const ExportOptions &options, const QString &typeName, FileType fallback)
{
    return OutputFormat{OutputFormat::TypeNamed(typeName).value_or(fallback), options.audio,
                        options.codec};
}

int RunConversion(const ExportOptions &options, const QStringList &takes, QIODevice &out,
                  QIODevice &err, CommandLineProgress &progress)
{
    ConversionSettings settings;
    settings.soxPath = options.soxPath;
    settings.takesFolder = options.takesFolder;
    settings.targetFolder = options.target;
    settings.output = FormatOf(options, options.format, FileType::Ogg);
    ConversionEngine engine;
    engine.prepare(takes, settings);
    return DriveExport(engine, options.jobs, out, err, progress);
}

int RunMerge(const ExportOptions &options, const QStringList &takes, QIODevice &out, QIODevice &err,
             CommandLineProgress &progress)
{
    const MergeSettings settings{options.soxPath, options.audio, options.codec};
    MergeEngine engine;
    // The dereference is valid because CheckPaths() has already refused a merge target whose
    // extension names no type.
    engine.prepare(options.takesFolder, takes, options.target,
                   *OutputFormat::TypeOfPath(options.target), settings);
    return DriveExport(engine, options.jobs, out, err, progress);
}

int RunDatabase(const ExportOptions &options, const QStringList &takes, QIODevice &out,
                QIODevice &err, CommandLineProgress &progress)
{
    DatabaseSettings settings;
    settings.soxPath = options.soxPath;
    settings.output = FormatOf(options, options.type, FileType::Wav);
    DatabaseEngine engine;
    engine.prepare(options.target, options.takesFolder, takes, settings);
    const bool force = options.force;
    // Nobody can be asked on a command line, so --force is the answer given in advance: with it
    // the engine's question gets yes, without it no. The callback must be set before the run
    // starts.
    engine.setLossConfirmation([force](const QString &) { return force; });
    return DriveExport(engine, options.jobs, out, err, progress);
}

// Parse() lets through only convert, merge and db, so whatever is left after the first two tests
// is db.
int RunCommand(const ExportOptions &options, const QStringList &takes, QIODevice &out,
               QIODevice &err, CommandLineProgress &progress)
{
    if (options.command == QStringLiteral("convert"))
        return RunConversion(options, takes, out, err, progress);
    if (options.command == QStringLiteral("merge"))
        return RunMerge(options, takes, out, err, progress);
    return RunDatabase(options, takes, out, err, progress);
}

// Returns an empty string when the paths will do, otherwise the text for the user. It also changes
// `options`, so it must run before anything that reads the paths.
QString CheckPaths(ExportOptions &options, OutputFolderGuard &outputFolder)
{
    const QFileInfo takes(options.takesFolder);
    if (!takes.isDir())
        return QStringLiteral("нет папки с записями \"%1\"").arg(options.takesFolder);
    options.takesFolder = takes.absoluteFilePath();
    options.target = QFileInfo(options.target).absoluteFilePath();
    QString problem;
    // Only convert has a folder as its target, and so only convert uses the guard; merge and db
    // name a file.
    if (options.command == QStringLiteral("convert") &&
        !outputFolder.make(options.target, &problem))
        return problem;
    if (options.command == QStringLiteral("merge") && !OutputFormat::TypeOfPath(options.target))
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
    ConversionSettings settings;
    settings.takesFolder = options.takesFolder;
    settings.targetFolder = options.target;
    // Uses the same type and fallback as RunConversion(), so that the files checked are the files
    // written. A change to one must be made to the other.
    settings.output = FormatOf(options, options.format, FileType::Ogg);
    return OutputPathCheck::ForConversion(settings, takes);
}

} // namespace

int RunExportCommandLine(const QStringList &arguments, QIODevice &out, QIODevice &err,
                         bool errIsTerminal)
{
    // Comes before everything else because dataset has its own options and usage, which also means
    // that "dataset --help" shows the dataset's help. value(0) gives an empty string when there
    // are no arguments.
    if (arguments.value(0) == QStringLiteral("dataset"))
        return RunDatasetCommandLine(arguments.mid(1), out, err, errIsTerminal);
    const CommandLineDriver driver(QStringLiteral("lexivo export"), ExportOptions::Usage(), out,
                                   err);
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h")))
        return driver.help();
    QString problem;
    ExportOptions options = ExportOptions::Parse(arguments, &problem);
    // Declared here so that it outlives the run. Each return before keep() leaves the folder to
    // the guard's own clean-up.
    OutputFolderGuard outputFolder;
    // Skipped after a parse error, since the options are then incomplete and no folder should be
    // made for them.
    if (problem.isEmpty())
        problem = CheckPaths(options, outputFolder);
    if (!problem.isEmpty())
        return driver.usageError(problem);
    // This one list serves both the check of the outputs and the run, so the takes checked are the
    // takes exported.
    const QStringList takes = ListTakes(options.takesFolder);
    // The words were right, so this ends with the failure status and one line, without the usage
    // text.
    if (takes.isEmpty()) {
        CommandLineDriver::WriteLine(err, QStringLiteral("lexivo export: Нет записей"));
        return CommandLineDriver::ExitFailures;
    }
    if (const QString refusal = RefusedOutputs(options, takes); !refusal.isEmpty())
        return driver.refusal(refusal);
    CommandLineProgress progress(err, errIsTerminal);
    const int status = RunCommand(options, takes, out, err, progress);
    // A single failed take or a signal gives another status, and the folder is then not kept.
    if (status == CommandLineDriver::ExitSuccess)
        outputFolder.keep();
    return status;
}

} // namespace lexivo
