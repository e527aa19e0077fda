/*
 * Joins the listed takes into one sound file and writes an index file and a label track for it.
 * prepare() only stores the task, start() resets the state, and repeated step() calls drive
 * information, planning and deletion. Merging and the final conversion move on through the
 * callbacks of the SoX jobs instead, joined() and converted(). Intermediate joins live in the work
 * folder m_work, while the results are staged in m_outputs and committed together at the end. A
 * fatal problem at any stage goes through fail(), which drops both and ends the run.
 */
#include "MergeEngine.h"

#include "SharedHelpers.h"
#include "SoxFileArguments.h"
#include "StagedLeftovers.h"
#include "TakeNames.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace
{

const int MismatchNamesShown = 10;

const QString UnindexableName =
    QStringLiteral("в имени есть табуляция или перевод строки, строку индекса с ним не "
                   "записать (файл пропущен)");
// How long one step of the information stage may read headers: the window stays
// responsive, and a long list is not read at one take per step.
const int InformationSliceMs = 10;

QString LayoutText(const TakeInfo &info)
{
    return QStringLiteral("%1 Гц, каналов: %2").arg(info.rate).arg(info.channels);
}

} // namespace

ExternalCommand MergeEngine::FinalCommand(const QString &joinedPath, const QString &outputPath,
                                          FileType type, const MergeSettings &settings)
{
    return OutputFormat{type, settings.format, settings.codec}.command(settings.soxPath, joinedPath,
                                                                       outputPath);
}

MergeEngine::MergeEngine()
{
    // The pool is sender and context at once, so Qt drops the lambda, which captures this,
    // together with the pool.
    QObject::connect(&m_pool, &SoxPool::idle, &m_pool, [this] { m_work.sweep(); });
}

// Stores the task without touching the disk. The settings come as a function that is called in
// start() for the SoX path and again when the final conversion begins.
void MergeEngine::prepare(const QString &takesFolder, const QStringList &takeNames,
                          const QString &outputPath, FileType type, SettingsSource settings)
{
    m_takesFolder = takesFolder;
    m_takeNames = takeNames;
    m_outputPath = outputPath;
    m_type = type;
    m_settings = std::move(settings);
}

// Returns true even when the work folder cannot be created: fail() has then already finished the
// run, and the reason is found in finalMessage().
bool MergeEngine::start(QString *)
{
    // A run still in progress must release its jobs, staged outputs and work folder before the
    // state they use is cleared below.
    cancel();
    m_stage = Stage::Information;
    m_finished = false;
    m_position = 0;
    m_maximum = 0;
    m_soxPath = m_settings().soxPath;
    m_readable.clear();
    m_startFrames.clear();
    m_index.clear();
    m_labels.clear();
    m_plan = MergePlan();
    m_steps.clear();
    m_report.clear();
    StagedLeftovers::ClearIn(QFileInfo(m_outputPath).absolutePath());
    QString error;
    if (!m_work.create(QStringLiteral("lexivo-merge"), &error))
        fail(QStringLiteral("не удалось создать временную папку: ") + error);
    return true;
}

void MergeEngine::step()
{
    switch (m_stage) {
    case Stage::Information:
        return stepInformation();
    case Stage::Planning:
        return stepPlanning();
    case Stage::Deletion:
        return stepDeletion();
    case Stage::Finish:
        m_finished = true;
        return;
    // A step here does nothing; joined() and converted() change the stage when SoX ends.
    case Stage::Merging:
    case Stage::FinalConversion: // their SoX runs move them on
    case Stage::Idle:
        return;
    }
}

bool MergeEngine::isWaiting() const
{
    return (m_stage == Stage::Merging || m_stage == Stage::FinalConversion) && m_pool.isBusy();
}

// The pool stops first, so that its jobs are cancelled before the files they write are discarded.
// The report and m_finished keep their values.
void MergeEngine::cancel()
{
    m_pool.cancel();
    m_outputs.discard();
    m_work.remove();
    m_stage = Stage::Idle;
}

QString MergeEngine::finalMessage() const
{
    return m_report.finalMessage(QStringLiteral("Задание выполнено"), int(m_takeNames.size()));
}

void MergeEngine::enterProgressStage(int units, const QString &caption)
{
    m_position = 0;
    m_maximum = units;
    m_caption = caption;
}

void MergeEngine::stepInformation()
{
    if (m_takeNames.isEmpty())
        return fail(QStringLiteral("в списке нет ни одного файла, объединять нечего"));
    // The position is 0 only on the first step of this stage, because each read advances it, a
    // failed one too.
    if (m_position == 0)
        enterProgressStage(int(m_takeNames.size()),
                           QStringLiteral("Получение информации об аудио файлах"));
    QElapsedTimer slice;
    slice.start();
    // The loop tests the time after reading, so even a header slower than the whole slice leaves
    // one take done per step and the stage always advances.
    do
        readInformation();
    while (m_position < m_maximum && slice.elapsed() < InformationSliceMs);
    if (m_position == m_maximum)
        finishInformation();
}

// Handles the one take at m_position. An unreadable take or one whose name does not fit an index
// line is reported and left out of m_readable, but it still counts as progress.
void MergeEngine::readInformation()
{
    const QString &name = m_takeNames.at(m_position);
    QString error;
    if (!TakeNames::FitsIndexLine(name))
        m_report.addFailure(TakeNames::Shown(name), UnindexableName);
    else if (const auto info = TakeInfo::Read(JoinPath(m_takesFolder, name), &error))
        m_readable.push_back({name, *info});
    else
        m_report.addFailure(name, error + QStringLiteral(" (файл пропущен)"));
    ++m_position;
}

// Turns the readable takes into index lines and labels. The layout check must come first: the
// start times below divide a sum of frames by one take's rate, which is right only when all rates
// are equal.
void MergeEngine::finishInformation()
{
    if (m_readable.empty())
        return fail(QStringLiteral("ни один файл не удалось прочитать"));
    const QString mismatch = layoutMismatch();
    if (!mismatch.isEmpty())
        return fail(mismatch);
    // m_startFrames holds running sums, one entry more than there are takes. Takes of 8000 and
    // 4000 frames at 8000 Hz give 0, 8000, 12000, so the second starts at 1.0 s. Summing whole
    // frames keeps rounding errors from piling up over a long list.
    m_startFrames.push_back(0);
    QStringList words;
    for (const ReadableTake &take : m_readable) {
        words << TakeNames::WordOf(take.name);
        const double start = double(m_startFrames.back()) / take.info.rate;
        const QString word = TakeNames::WordOf(take.name);
        m_index.addLine(word, take.info.seconds(), start);
        m_labels.addLabel(word, m_startFrames.back(), take.info.frames, take.info.rate);
        m_startFrames.push_back(m_startFrames.back() + take.info.frames);
    }
    if (!m_index.unmappableWords().isEmpty())
        m_report.addNote(QStringLiteral("Слова, которые кодировка файла индекса не может передать "
                                        "(записаны с заменой знаков): ") +
                         m_index.unmappableWords().join(QStringLiteral(", ")));
    if (const QString note = TakeNames::RepeatedWordsNote(words); !note.isEmpty())
        m_report.addNote(note);
    m_stage = Stage::Planning;
}

// Compares every readable take with the first and returns an empty string when all agree. With 13
// differing takes the message names 10 and adds that there are 3 more.
QString MergeEngine::layoutMismatch() const
{
    const ReadableTake &first = m_readable.front();
    QStringList differing;
    for (const ReadableTake &take : m_readable)
        if (take.info.rate != first.info.rate || take.info.channels != first.info.channels)
            differing << QStringLiteral("\"%1\" (%2)").arg(take.name, LayoutText(take.info));
    if (differing.isEmpty())
        return QString();
    const int total = int(differing.size());
    QString names = differing.mid(0, MismatchNamesShown).join(QStringLiteral(", "));
    if (total > MismatchNamesShown)
        names += QStringLiteral(" и ещё %1").arg(total - MismatchNamesShown);
    // The three texts go into one arg() call, so a percent sign with a digit in a file name is not
    // taken for a placeholder.
    return QStringLiteral("SoX не может объединить файлы с разной частотой или числом каналов. "
                          "Первый файл \"%1\" (%2); отличаются: %3")
        .arg(first.name, LayoutText(first.info), names);
}

void MergeEngine::stepPlanning()
{
    // Only the readable takes enter the plan, so the take numbers in its steps match m_readable
    // and m_startFrames, not m_takeNames.
    QStringList names;
    for (const ReadableTake &take : m_readable)
        names << take.name;
    m_plan = MergePlan::Build(m_soxPath, names, m_takesFolder, m_work.path());
    m_steps.assign(m_plan.steps().size(), StepState::Waiting);
    m_stage = Stage::Merging;
    enterProgressStage(int(m_plan.steps().size()), QStringLiteral("Объединение аудиофайлов"));
    m_pool.start([this] { return nextJoin(); });
}

// Gives the pool a waiting step whose inputs are done, or nothing when there is none. Marking the
// step as running keeps it from being handed out twice, and its index travels in the callback so
// that joined() knows which one ended.
std::optional<SoxJob> MergeEngine::nextJoin()
{
    // The highest level first: its join frees the files of the level below soonest.
    for (int i = int(m_steps.size()) - 1; i >= 0; --i) {
        const MergeStep &step = m_plan.steps().at(size_t(i));
        if (m_steps[size_t(i)] != StepState::Waiting || !isReady(step))
            continue;
        m_steps[size_t(i)] = StepState::Running;
        SoxJob job;
        job.command = step.command;
        job.workingFolder = step.workingFolder;
        job.outputPath = step.outputPath;
        job.expectedSeconds = secondsOf(step.firstTake, step.takeCount);
        job.ended = [this, i](const SoxRun &run) { joined(i, run); };
        return job;
    }
    return std::nullopt;
}

// The inputs are indexes of earlier joins in the plan; a step without inputs is ready at once.
bool MergeEngine::isReady(const MergeStep &step) const
{
    for (int input : step.inputs)
        if (m_steps[size_t(input)] != StepState::Done)
            return false;
    return true;
}

// Subtracts two running sums. With 0, 8000, 12000 at 8000 Hz, one take from number 1 gives 4000
// frames, or 0.5 s. The extra last entry makes this work for the final take too.
double MergeEngine::secondsOf(int firstTake, int takeCount) const
{
    const qint64 frames =
        m_startFrames[size_t(firstTake + takeCount)] - m_startFrames[size_t(firstTake)];
    return double(frames) / m_readable.front().info.rate;
}

void MergeEngine::joined(int stepIndex, const SoxRun &run)
{
    if (!run.succeeded)
        return fail(QStringLiteral("не удалось объединить файлы: ") + run.error);
    m_steps[size_t(stepIndex)] = StepState::Done;
    // The new join holds the sound of its inputs, so they are deleted now rather than filling the
    // disk until the deletion stage.
    for (int input : m_plan.steps().at(size_t(stepIndex)).inputs)
        QFile::remove(m_plan.steps().at(size_t(input)).outputPath);
    ++m_position;
    if (m_position == m_maximum)
        startFinalConversion();
}

// SoX writes to the staged path, while shownPath carries the name the user chose. The settings are
// read anew here, so a format changed during the merge still applies.
void MergeEngine::startFinalConversion()
{
    m_stage = Stage::FinalConversion;
    const QString temporaryOutput = m_outputs.add(m_outputPath);
    SoxJob job;
    job.command = FinalCommand(m_plan.resultPath(), temporaryOutput, m_type, m_settings());
    job.workingFolder = m_takesFolder;
    job.outputPath = temporaryOutput;
    job.shownPath = m_outputPath;
    job.expectedSeconds = secondsOf(0, int(m_readable.size()));
    job.ended = [this](const SoxRun &run) { converted(run); };
    m_pool.add(std::move(job));
}

void MergeEngine::converted(const SoxRun &run)
{
    if (!run.succeeded)
        return fail(QStringLiteral("не удалось записать \"%1\": %2").arg(m_outputPath, run.error));
    QString error;
    // The commit comes last and only after the sound, index and labels are all written; a failure
    // in either call makes fail() discard the staged files.
    if (!writeSideFiles(&error) || !m_outputs.commit(&error))
        return fail(error);
    m_stage = Stage::Deletion;
}

bool MergeEngine::writeSideFiles(QString *error)
{
    const QString indexPath = IndexFile::PathFor(m_outputPath);
    if (!m_index.save(m_outputs.add(indexPath), error)) {
        *error =
            QStringLiteral("не удалось записать файл индекса \"%1\": %2").arg(indexPath, *error);
        return false;
    }
    const QString labelsPath = LabelTrack::PathFor(m_outputPath);
    if (m_labels.save(m_outputs.add(labelsPath), error))
        return true;
    *error = QStringLiteral("не удалось записать файл меток \"%1\": %2").arg(labelsPath, *error);
    return false;
}

void MergeEngine::stepDeletion()
{
    enterProgressStage(int(m_plan.steps().size()), QStringLiteral("Удаление временных файлов"));
    // joined() has already removed the inputs of each join, and QFile::remove() merely returns
    // false for a file that is gone.
    for (const MergeStep &step : m_plan.steps())
        QFile::remove(step.outputPath);
    m_work.remove();
    m_position = m_maximum;
    // The full bar stays visible until the next step, which sets m_finished.
    m_stage = Stage::Finish;
}

// Ends the run from any stage, including from a SoX callback. It sets m_finished itself, so no
// further step is needed.
void MergeEngine::fail(const QString &reason)
{
    m_report.setFatal(reason);
    m_pool.cancel();
    m_outputs.discard();
    m_work.remove();
    m_stage = Stage::Finish;
    m_finished = true;
}
