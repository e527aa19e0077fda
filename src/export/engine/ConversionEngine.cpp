/*
 * Converts a list of takes with SoX, each into a temporary file that is moved to its target once
 * its run has succeeded. prepare() stores the input, start() gives m_runs a function that builds
 * the job for an index, and handle() receives each result. step() must still be called afterwards,
 * as it alone turns the end of the runs into the finished state.
 */
#include "ConversionEngine.h"

#include "SharedHelpers.h"
#include "SoxFileArguments.h"
#include "StagedLeftovers.h"
#include "StagedOutputs.h"
#include "TakeInfo.h"
#include "TakeNames.h"

namespace lexivo
{

QString ConversionEngine::TargetPath(const QString &takeName, const ConversionSettings &settings)
{
    return TargetPathOf(TakeNames::WordOf(takeName), settings);
}

QString ConversionEngine::TargetPathOf(const QString &word, const ConversionSettings &settings)
{
    return JoinPath(settings.targetFolder, word) + settings.output.extension();
}

ExternalCommand ConversionEngine::Command(const QString &takeName,
                                          const ConversionSettings &settings)
{
    return Command(takeName, settings, TargetPath(takeName, settings));
}

ExternalCommand ConversionEngine::Command(const QString &takeName,
                                          const ConversionSettings &settings,
                                          const QString &outputPath)
{
    return settings.output.command(settings.soxPath, takeName, outputPath);
}

void ConversionEngine::prepare(const QStringList &takeNames, const ConversionSettings &settings)
{
    m_takeNames = takeNames;
    m_settings = settings;
}

// Returns true in every case and leaves the error text alone: a SoX that cannot start shows up
// later, as the fatal error set in handle().
bool ConversionEngine::start(QString *)
{
    cancel();
    m_report.clear();
    m_finished = false;
    m_running = true;
    StagedLeftovers::ClearIn(m_settings.targetFolder);
    m_runs.start(int(m_takeNames.size()), [this](int index) { return unit(index); });
    return true;
}

OrderedSoxRuns::Unit ConversionEngine::unit(int index)
{
    const QString &name = m_takeNames.at(index);
    // The word comes from m_words, so this target can differ from the one TargetPath() gives for
    // the same take.
    const QString target = TargetPathOf(m_words.at(m_takeNames, index), m_settings);
    const QString temporary = StagedOutputs::TemporaryPathFor(target);
    OrderedSoxRuns::Unit unit;
    unit.job.command = Command(name, m_settings, temporary);
    unit.job.workingFolder = m_settings.takesFolder;
    unit.job.outputPath = temporary;
    unit.job.shownPath = target;
    // A take whose header cannot be read is still handed to SoX, just without an expected length.
    if (const auto info = TakeInfo::Read(JoinPath(m_settings.takesFolder, name)))
        unit.job.expectedSeconds = info->seconds();
    unit.handle = [this, name, temporary, target](const SoxRun &run) {
        return handle(name, temporary, target, run);
    };
    return unit;
}

bool ConversionEngine::handle(const QString &takeName, const QString &temporaryPath,
                              const QString &targetPath, const SoxRun &run)
{
    // No start means a fatal error and false; a failed conversion or move is recorded against its
    // take and returns true.
    if (!run.started) {
        m_report.setFatal(run.error);
        return false;
    }
    QString error;
    if (!run.succeeded)
        m_report.addFailure(takeName, run.error);
    else if (!StagedOutputs::MoveIntoPlace(temporaryPath, targetPath, &error))
        m_report.addFailure(takeName, error);
    return true;
}

void ConversionEngine::step()
{
    // m_running drops at the first pass, so further steps cannot add the note about renamed files
    // twice.
    if (m_running && m_runs.isDone()) {
        m_running = false;
        m_finished = true;
        const QString extension = m_settings.output.extension();
        if (const QString note = m_words.renamedNote(extension); !note.isEmpty())
            m_report.addNote(note);
    }
}

void ConversionEngine::cancel()
{
    m_runs.cancel();
    m_running = false;
}

QString ConversionEngine::caption() const
{
    return QStringLiteral("Преобразование");
}

QString ConversionEngine::finalMessage() const
{
    return m_report.finalMessage(QStringLiteral("Задание выполнено"), maximum());
}

} // namespace lexivo
