#include "TakeProcessing.h"

#include "FileReplacement.h"
#include "LogCategories.h"
#include "NoiseProfileFormat.h"
#include "ProcessRunner.h"
#include "ProcessingChain.h"
#include "RawCapture.h"
#include "SoxOutputCheck.h"
#include "TakeNames.h"
#include "WavFile.h"
#include "WholeFileWrite.h"

#include <QFile>

#include <algorithm>
#include <optional>

namespace lexivo
{

namespace
{

// What the SoX steps did to the working take.
struct ChainResult {
    QStringList failedSteps;
    QStringList notes;
    std::optional<TakeMeasures> beforeNormalisation;
    bool changedTake = false;
};

class Processing
{
public:
    Processing(TakeJob job, const TakeProcessingVoice &voice)
        : m_job(std::move(job)), m_voice(voice)
    {
    }

    ProcessedTake run();

private:
    RecordingSettings withSuitableNoiseProfile() const;
    void keepCapture(const RecordingSettings &settings) const;
    ChainResult runChain(const RecordingSettings &settings) const;
    ProcessedTake result(ProcessedTake::Kind kind);
    QString takeFile() const { return m_job.workDir->filePath(RecordingWorkFolder::TakeName); }

    TakeJob m_job;
    const TakeProcessingVoice &m_voice;
};

// Normalisation lifts hiss to full scale, so whether the take holds sound is
// told by its level before normalisation: only one that never rises above the
// noise of the input (digital silence, while no noise has been measured) is no
// take at all. The verdict is on the take as stored, as `lexivo check` reads
// it, so that both say the same of it; clipping in the raw capture counts too,
// since effects can smooth it away.
ProcessedTake Processing::run()
{
    const RecordingSettings settings = withSuitableNoiseProfile();
    CleanedTakeMeasures measures;
    measures.capture = MeasureTake(takeFile());
    keepCapture(settings);
    ChainResult chain = runChain(settings);
    // Without a step that changed it, the take is still the capture just read.
    measures.cleaned = chain.changedTake ? MeasureTake(takeFile()) : measures.capture;
    measures.beforeNormalisation = chain.beforeNormalisation;
    const QStringList refused = m_job.refuseFaulty
                                    ? QStringList{QStringLiteral("empty"), QStringLiteral("short"),
                                                  QStringLiteral("clipped")}
                                    : QStringList();
    const TakeJudgement judgement =
        JudgeCleanedTake(m_job.word, m_job.paths, measures, refused, m_job.clipLight);
    ProcessedTake take = result(judgement.kind);
    take.check = judgement.check;
    if (judgement.kind == ProcessedTake::Kind::Ready) {
        take.failedSteps = std::move(chain.failedSteps);
        take.notes = std::move(chain.notes);
    }
    if (judgement.kind == ProcessedTake::Kind::Refused)
        LogInfo(LogAudio(), QStringLiteral("take refused: %1: %2 %3")
                                .arg(m_job.word, take.check.verdict, take.check.problem));
    return take;
}

ProcessedTake Processing::result(ProcessedTake::Kind kind)
{
    ProcessedTake take;
    take.kind = kind;
    take.word = m_job.word;
    take.paths = m_job.paths;
    if (kind == ProcessedTake::Kind::Ready)
        take.workDir = std::move(m_job.workDir);
    return take;
}

// Noise reduction only with a profile of the take's channels and rate; a
// mismatch is explained before the take is processed without it.
RecordingSettings Processing::withSuitableNoiseProfile() const
{
    const QString mismatch = NoiseProfileMismatch(m_job.settings, m_job.paths, takeFile());
    if (mismatch.isEmpty())
        return m_job.settings;
    m_voice.tell(mismatch);
    RecordingSettings withoutNoiseReduction = m_job.settings;
    withoutNoiseReduction.removeNoise = false;
    return withoutNoiseReduction;
}

// The capture before the SoX steps, and the settings, for the store to keep.
void Processing::keepCapture(const RecordingSettings &settings) const
{
    if (!m_job.keepCapture)
        return;
    QString error;
    const QString settingsFile = m_job.workDir->filePath(RawCapture::SettingsName);
    if (!RawCapture::Keep(takeFile(), m_job.workDir->path(), &error))
        m_voice.tell(error + QStringLiteral("\nЗапись будет сохранена без исходной записи."));
    else if (!WriteWholeFile(settingsFile, RawCapture::SettingsText(settings).toUtf8(), &error))
        m_voice.tell(QStringLiteral("Не могу записать файл ") + settingsFile +
                     QStringLiteral(": ") + error);
}

ChainResult Processing::runChain(const RecordingSettings &settings) const
{
    const QString take = takeFile();
    const QString output = m_job.workDir->filePath(QStringLiteral("temp2.wav"));
    const RecorderPaths &paths = m_job.paths;
    ChainResult result;
    // The length of the take as the last step's check decoded it, so that no
    // step decodes its input again.
    std::optional<double> takeSeconds;
    for (const ProcessingStep &step : ProcessingChain(settings, paths, take, output)) {
        // The level before the first step that changes it tells a quiet take.
        if (step.normalises && !result.beforeNormalisation)
            result.beforeNormalisation = MeasureTake(take);
        ExternalCommand command = step.command;
        QString note, prepareError;
        if (step.prepare && !step.prepare(command, &note, &prepareError)) {
            result.failedSteps << step.name + QStringLiteral(": ") + prepareError;
            continue;
        }
        if (!note.isEmpty())
            result.notes << note;
        if (step.confirm && m_voice.confirm)
            m_voice.confirm(command.text());
        QFile::remove(output);
        if (step.keepsLength && !takeSeconds)
            takeSeconds = SoxOutputCheck::DecodedSeconds(take);
        const SoxOutputCheck check =
            SoxOutputCheck::Of(RunAndWait(command, paths.programDir), output,
                               step.keepsLength ? takeSeconds : std::nullopt);
        QString renameError;
        if (check.ok() && ReplaceFile(output, take, &renameError)) {
            result.changedTake = true;
            takeSeconds = check.seconds();
            continue;
        }
        QFile::remove(output);
        result.failedSteps << step.name + QStringLiteral(": ") +
                                  (check.ok() ? renameError : check.reason());
    }
    return result;
}

} // namespace

QString TakeJudgement::refusal() const
{
    switch (kind) {
    case ProcessedTake::Kind::Ready:
        return QString();
    case ProcessedTake::Kind::Empty:
        return QStringLiteral("в записи нет звука");
    case ProcessedTake::Kind::Refused:
        break;
    }
    return check.problem.isEmpty() ? check.verdict : check.problem;
}

// Normalisation lifts hiss to full scale, so whether the take holds sound, and
// how loud it was, is told by its level before normalisation. A quiet take is
// kept and marked: only one that never rises above the noise of the input
// (digital silence, while no noise has been measured) is no take at all.
TakeJudgement JudgeCleanedTake(const QString &word, const RecorderPaths &paths,
                               const CleanedTakeMeasures &measures,
                               const QStringList &refusedVerdicts, bool clipLight)
{
    const TakeMeasures &cleaned = measures.cleaned;
    const TakeMeasures &level =
        measures.beforeNormalisation ? *measures.beforeNormalisation : cleaned;
    const auto profile = NoiseProfileFormat::Read(paths.programDir);
    const double noisePeak = profile ? profile->noisePeak : 0;
    TakeJudgement judgement;
    if (cleaned.readable() && (cleaned.frames == 0 || level.frames == 0 || level.peak <= noisePeak))
        return judgement;
    judgement.check = JudgeTake(TakeNames::BareName(TakeNames::FileNameFor(word)), cleaned,
                                std::max(measures.capture.clippedSamples, cleaned.clippedSamples));
    // The clip light sees every sample at full scale, also single ones that
    // the check's runs of three leave out, and normalisation may have taken
    // the peak down since: a take recorded under it is marked.
    if (clipLight && judgement.check.problem.isEmpty()) {
        judgement.check.verdict = QStringLiteral("clipped");
        judgement.check.problem = QStringLiteral("Перегрузка: сигнал достигал предела");
    }
    const bool lit = clipLight && refusedVerdicts.contains(QLatin1String("clipped"));
    judgement.kind = refusedVerdicts.contains(judgement.check.verdict) || lit
                         ? ProcessedTake::Kind::Refused
                         : ProcessedTake::Kind::Ready;
    return judgement;
}

QString NoiseProfileMismatch(const RecordingSettings &settings, const RecorderPaths &paths,
                             const QString &takeFile)
{
    if (!settings.removeNoise)
        return QString();
    const auto profile = NoiseProfileFormat::Read(paths.programDir);
    const auto take = ReadWavFormat(takeFile);
    return profile && take ? profile->mismatchWith(*take) : QString();
}

ProcessedTake ProcessTake(TakeJob job, const TakeProcessingVoice &voice)
{
    return Processing(std::move(job), voice).run();
}

} // namespace lexivo
