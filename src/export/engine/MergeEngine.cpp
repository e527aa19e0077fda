/*
 * Drives one merge from a list of takes to the finished output, as a state machine that the caller
 * advances with step() while SoX jobs report back through their `ended` callbacks. After prepare()
 * and start(), the headers are read and a common layout is chosen; then either a single library
 * pass or a plan of joins with a final conversion makes the audio. Both ways meet in converted(),
 * which stages the index and labels and commits them with the audio. m_position reaching m_maximum
 * is progress for the user and also the signal to move on.
 */
#include "MergeEngine.h"

#include "SharedHelpers.h"
#include "SoxEngine.h"
#include "SoxFileArguments.h"
#include "StagedLeftovers.h"
#include "TakeNames.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace lexivo
{

namespace
{

const int ConvertedNamesShown = 10;

// A tab would add a field to the index line, and a line break would split it in two.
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

// The layout comes first, then the takes in list order, then the output: 22050 Hz mono starts with
// `--join 22050 1`. The order of the takes matters beyond the sound, since joinedInOnePass()
// matches the reported lengths to them by position.
ExternalCommand MergeEngine::OnePassCommand(const QStringList &takeNames, JoinLayout layout,
                                            const QString &outputPath, FileType type,
                                            const MergeSettings &settings)
{
    ExternalCommand command(settings.soxPath);
    command.word(QStringLiteral("--join"))
        .word(QString::number(layout.rate))
        .word(QString::number(layout.channels));
    for (const QString &name : takeNames)
        SoxFileArguments::AppendQuoted(command, TakeNames::BareName(name));
    OutputFormat{type, settings.format, settings.codec}.appendOutput(command, outputPath);
    return command;
}

MergeEngine::MergeEngine()
{
    // The pool is also the context object, so the connection ends with it. It is declared after
    // m_work and therefore destroyed first, which keeps the lambda from reaching a work folder
    // that is gone.
    QObject::connect(&m_pool, &SoxPool::idle, &m_pool, [this] { m_work.sweep(); });
}

void MergeEngine::prepare(const QString &takesFolder, const QStringList &takeNames,
                          const QString &outputPath, FileType type, const MergeSettings &settings)
{
    m_takesFolder = takesFolder;
    m_takeNames = takeNames;
    m_outputPath = outputPath;
    m_type = type;
    m_settings = settings;
}

// Returns true even when the work folder cannot be created: the run then counts as finished at
// once and its report holds the reason. The report has to be cleared before that point, or the
// reason would be lost.
bool MergeEngine::start(QString *)
{
    cancel();
    m_stage = Stage::Information;
    m_finished = false;
    m_position = 0;
    m_maximum = 0;
    m_readable.clear();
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
        // Reached one turn after stepDeletion() has filled its count, so the caller can show the
        // full count before the run ends.
        m_finished = true;
        return;
    case Stage::FinalConversion:
        // One turn with the stage complete, so that its last unit is shown.
        if (m_position == m_maximum)
            m_stage = Stage::Deletion;
        return;
    case Stage::Merging: // its SoX runs move it on
    case Stage::Idle:
        return;
    }
}

bool MergeEngine::isWaiting() const
{
    // False once the pool is idle, even in FinalConversion, so that the caller steps again and the
    // stage can move on to Deletion.
    return (m_stage == Stage::Merging || m_stage == Stage::FinalConversion) && m_pool.isBusy();
}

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
    // True only on the first turn, because each take read moves the position on, whether it was
    // usable or not.
    if (m_position == 0)
        enterProgressStage(int(m_takeNames.size()),
                           QStringLiteral("Получение информации об аудиофайлах"));
    QElapsedTimer slice;
    slice.start();
    // At least one take is read per turn, so the stage advances even when a single header takes
    // longer than the slice.
    do
        readInformation();
    while (m_position < m_maximum && slice.elapsed() < InformationSliceMs);
    if (m_position == m_maximum)
        finishInformation();
}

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

void MergeEngine::finishInformation()
{
    if (m_readable.empty())
        return fail(QStringLiteral("ни один файл не удалось прочитать"));
    chooseJoinLayout();
    m_stage = Stage::Planning;
}

void MergeEngine::chooseJoinLayout()
{
    // The first take's layout is a trial value for isConverted(), which compares with
    // m_joinLayout. If all takes share it, they are joined as they are and only the final command
    // changes the format. Otherwise the output's layout replaces it, and the loop below asks
    // isConverted() again with the new meaning: for takes at 44100 and 22050 Hz and an output at
    // 22050 Hz, all mono, only the first is converted.
    const TakeInfo &first = m_readable.front().info;
    m_joinLayout = {first.rate, first.channels};
    const bool mixed = std::any_of(m_readable.begin(), m_readable.end(),
                                   [this](const auto &take) { return isConverted(take); });
    if (mixed) {
        const AudioFormat &output = m_settings.format;
        m_joinLayout = {output.rate.toInt(), output.channels};
    }
    QStringList converted;
    for (ReadableTake &take : m_readable) {
        take.joinedFrames = take.info.frames;
        if (!isConverted(take))
            continue;
        // Scales the frame count to the new rate: 44100 frames at 44100 Hz become 22050 at 22050
        // Hz. The real length replaces this estimate after the conversion.
        take.joinedFrames =
            std::llround(double(take.info.frames) * m_joinLayout.rate / take.info.rate);
        converted << QStringLiteral("\"%1\" (%2)").arg(take.name, LayoutText(take.info));
    }
    if (converted.isEmpty())
        return;
    const int total = int(converted.size());
    QString names = converted.mid(0, ConvertedNamesShown).join(QStringLiteral(", "));
    // With 12 converted takes, ten are named and the rest become "и ещё 2".
    if (total > ConvertedNamesShown)
        names += QStringLiteral(" и ещё %1").arg(total - ConvertedNamesShown);
    m_report.addNote(QStringLiteral("Приведены к %1 Гц, каналов: %2: %3")
                         .arg(m_joinLayout.rate)
                         .arg(m_joinLayout.channels)
                         .arg(names));
}

bool MergeEngine::isConverted(const ReadableTake &take) const
{
    return take.info.rate != m_joinLayout.rate || take.info.channels != m_joinLayout.channels;
}

void MergeEngine::stepPlanning()
{
    if (SoxEngine::UsesLibrary(m_settings.soxPath))
        return startOnePass();
    QStringList names;
    std::vector<bool> converted;
    for (const ReadableTake &take : m_readable) {
        names << take.name;
        converted.push_back(isConverted(take));
    }
    m_plan = MergePlan::Build(m_settings.soxPath, names, m_takesFolder, m_work.path(), converted,
                              m_joinLayout);
    // Runs parallel to the plan's steps by index, and must be filled before the pool starts,
    // because nextJoin() reads it.
    m_steps.assign(m_plan.steps().size(), StepState::Waiting);
    m_stage = Stage::Merging;
    // The final conversion is the stage's last unit: a long merged file takes
    // a while to encode, and the count must not look complete before it is.
    enterProgressStage(int(m_plan.steps().size()) + 1, QStringLiteral("Объединение аудиофайлов"));
    m_pool.start([this] { return nextJoin(); });
}

// Gives the pool its next job. An empty result does not mean that the plan is done: the remaining
// steps may be running or still waiting for their inputs.
std::optional<SoxJob> MergeEngine::nextJoin()
{
    // The highest level first: its join frees the files of the level below soonest.
    for (int i = int(m_steps.size()) - 1; i >= 0; --i) {
        const MergeStep &step = m_plan.steps().at(size_t(i));
        if (m_steps[size_t(i)] != StepState::Waiting || !isReady(step))
            continue;
        // Marked before the job is handed over, so that the next call cannot give out the same
        // step again.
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

void MergeEngine::startOnePass()
{
    m_stage = Stage::Merging;
    enterProgressStage(1, QStringLiteral("Объединение аудиофайлов"));
    QStringList names;
    bool anyConverted = false;
    for (const ReadableTake &take : m_readable) {
        names << take.name;
        anyConverted = anyConverted || isConverted(take);
    }
    // SoX writes to a temporary path; the real one is used only in messages until converted()
    // commits the outputs.
    const QString temporaryOutput = m_outputs.add(m_outputPath);
    SoxJob job;
    job.command = OnePassCommand(names, m_joinLayout, temporaryOutput, m_type, m_settings);
    job.workingFolder = m_takesFolder;
    job.outputPath = temporaryOutput;
    job.shownPath = m_outputPath;
    // A converted take's length is known once the pass has made it.
    if (!anyConverted)
        job.expectedSeconds = secondsOf(0, int(m_readable.size()));
    job.ended = [this](const SoxRun &run) { joinedInOnePass(run); };
    m_pool.add(std::move(job));
}

void MergeEngine::joinedInOnePass(const SoxRun &run)
{
    if (!run.succeeded)
        return fail(QStringLiteral("не удалось записать \"%1\": %2").arg(m_outputPath, run.error));
    // The worker prints one frame count per line and take. A different number of lines could not
    // be matched to the takes, so the run fails instead of writing a wrong index.
    const QStringList frames = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (frames.size() != qsizetype(m_readable.size()))
        return fail(QStringLiteral("SoX не сообщил длину объединённых файлов"));
    for (size_t take = 0; take < m_readable.size(); ++take)
        m_readable[take].joinedFrames = frames.at(qsizetype(take)).toLongLong();
    // The lengths must be stored before the index is built from them, and converted() needs the
    // index to write the side files. It then raises the position from 0 to 1, the maximum of this
    // path, which lets step() leave FinalConversion.
    buildIndex();
    m_stage = Stage::FinalConversion;
    converted(run);
}

bool MergeEngine::isReady(const MergeStep &step) const
{
    // A step without inputs, such as a conversion, is ready at once.
    for (int input : step.inputs)
        if (m_steps[size_t(input)] != StepState::Done)
            return false;
    return true;
}

double MergeEngine::secondsOf(int firstTake, int takeCount) const
{
    // Converted takes count with their estimate until their conversion has run, so the result for
    // a job may be slightly off; it serves only as the expected duration.
    qint64 frames = 0;
    for (int take = firstTake; take < firstTake + takeCount; ++take)
        frames += m_readable[size_t(take)].joinedFrames;
    return double(frames) / m_joinLayout.rate;
}

void MergeEngine::joined(int stepIndex, const SoxRun &run)
{
    const MergeStep &step = m_plan.steps().at(size_t(stepIndex));
    if (!run.succeeded && step.conversion)
        return fail(QStringLiteral("не удалось преобразовать \"%1\": %2")
                        .arg(m_readable[size_t(step.firstTake)].name, run.error));
    if (!run.succeeded)
        return fail(QStringLiteral("не удалось объединить файлы: ") + run.error);
    // The length is read before the step is marked as done, since the join that follows deletes
    // the converted file.
    if (step.conversion && !readConvertedLength(step))
        return;
    m_steps[size_t(stepIndex)] = StepState::Done;
    // Each temporary file is read by one join only, so it can go as soon as that join has
    // succeeded.
    for (int input : step.inputs)
        QFile::remove(m_plan.steps().at(size_t(input)).outputPath);
    ++m_position;
    // The maximum is the number of steps plus one: with 6 steps it is 7, and the final conversion
    // starts when the position reaches 6, with no join left to run.
    if (m_position == m_maximum - 1)
        startFinalConversion();
}

bool MergeEngine::readConvertedLength(const MergeStep &step)
{
    ReadableTake &take = m_readable[size_t(step.firstTake)];
    QString error;
    const auto info = TakeInfo::Read(step.outputPath, &error);
    if (!info) {
        fail(QStringLiteral("не удалось прочитать преобразованный \"%1\": %2")
                 .arg(take.name, error));
        return false;
    }
    take.joinedFrames = info->frames;
    return true;
}

// Built once every conversion has run, so that lengths and starts are those of
// the joined file.
void MergeEngine::buildIndex()
{
    QStringList words;
    // Starts are summed in whole frames and divided only when written, so rounding does not build
    // up over a long list. Takes of 22050 and 11025 frames at 22050 Hz start at 0 and 1 second,
    // and a third would start at 1.5.
    qint64 start = 0;
    for (const ReadableTake &take : m_readable) {
        const QString word = TakeNames::WordOf(take.name);
        words << word;
        m_index.addLine(word, double(take.joinedFrames) / m_joinLayout.rate,
                        double(start) / m_joinLayout.rate);
        m_labels.addLabel(word, start, take.joinedFrames, m_joinLayout.rate);
        start += take.joinedFrames;
    }
    if (!m_index.unmappableWords().isEmpty())
        m_report.addNote(QStringLiteral("Слова, которые кодировка файла индекса не может передать "
                                        "(записаны с заменой знаков): ") +
                         m_index.unmappableWords().join(QStringLiteral(", ")));
    if (const QString note = TakeNames::RepeatedWordsNote(words); !note.isEmpty())
        m_report.addNote(note);
}

void MergeEngine::startFinalConversion()
{
    // All steps have ended here, so every converted take already has its real length.
    buildIndex();
    m_stage = Stage::FinalConversion;
    const QString temporaryOutput = m_outputs.add(m_outputPath);
    SoxJob job;
    job.command = FinalCommand(m_plan.resultPath(), temporaryOutput, m_type, m_settings);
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
    // The side files are written under temporary names first and the commit comes last, so a
    // failed write leaves no new audio file without its index.
    if (!writeSideFiles(&error) || !m_outputs.commit(&error))
        return fail(error);
    // Fills the count, which is what step() waits for before it goes on to Deletion.
    ++m_position;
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
    // Most of these files went as soon as they had been joined; the final result, which no join
    // reads, is still there. After a one-pass run the plan is empty and the loop does nothing.
    for (const MergeStep &step : m_plan.steps())
        QFile::remove(step.outputPath);
    m_work.remove();
    m_position = m_maximum;
    m_stage = Stage::Finish;
}

void MergeEngine::fail(const QString &reason)
{
    // Ends the run directly, without the Deletion stage. The pool is cancelled first, because its
    // jobs use the files that the next two calls drop.
    m_report.setFatal(reason);
    m_pool.cancel();
    m_outputs.discard();
    m_work.remove();
    m_stage = Stage::Finish;
    m_finished = true;
}

} // namespace lexivo
