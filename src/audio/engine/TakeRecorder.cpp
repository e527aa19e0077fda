#include "TakeRecorder.h"

#include "FileReplacement.h"
#include "NoiseProfileFormat.h"
#include "ProcessRunner.h"
#include "ProcessingChain.h"
#include "RawCapture.h"
#include "RecordingWorkFolder.h"
#include "SharedHelpers.h"
#include "SoundPlayback.h"
#include "SoxOutputCheck.h"
#include "TakeNames.h"
#include "TakeStore.h"
#include "UserDialogs.h"
#include "WavFile.h"
#include "WholeFileWrite.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace lexivo
{

TakeRecorder::TakeRecorder(SoundCapture &capture, SoundPlayback &playback, UserDialogs &dialogs,
                           QObject *parent)
    : QObject(parent), m_capture(capture), m_playback(playback), m_dialogs(dialogs)
{
}

TakeRecorder::~TakeRecorder() = default;

QString TakeRecorder::refusalOf(const QString &word)
{
    const QString name = TakeNames::FileNameFor(word);
    const bool separator = word.contains(QLatin1Char('/')) || word.contains(QLatin1Char('\\'));
    const bool special = word == QStringLiteral(".") || word == QStringLiteral("..");
    const bool tooLong = QFile::encodeName(name).size() > 255;
    if (!separator && !special && !word.contains(QChar(0)) && !tooLong)
        return QString();
    return QStringLiteral("Слово \"") + word +
           QStringLiteral("\" не может быть именем файла. Запись не начата.");
}

TakeRecorder::Outcome TakeRecorder::toggle(const QString &word, const RecordingSettings &settings,
                                           const RecorderPaths &paths, TakeRequest request)
{
    if (word.isEmpty())
        return {};
    return m_recording ? stop(word, settings, paths, request)
                       : start(word, settings, paths, request.preRollMs);
}

TakeRecorder::Outcome TakeRecorder::start(const QString &word, const RecordingSettings &settings,
                                          const RecorderPaths &paths, int preRollMs)
{
    Outcome outcome;
    outcome.kind = Outcome::Kind::NotStarted;
    const QString refusal = refusalOf(word);
    if (!refusal.isEmpty()) {
        tell(refusal);
        return outcome;
    }
    if (m_playback.isPlaying())
        m_playback.stop();

    const WavFormat format = settings.format();
    QString error;
    // Names the word, so that a recording left by a crash can be kept.
    m_workDir = RecordingWorkFolder::Create(
        JoinPath(paths.recordDir, QStringLiteral(".lexivo-XXXXXX")), word, format, &error);
    if (!m_workDir) {
        tell(error);
        return outcome;
    }
    if (!m_capture.startTake(workFile("temp.wav"), format, preRollMs, &error)) {
        m_capture.abandonTake();
        m_workDir.reset();
        tell(error);
        return outcome;
    }
    m_recording = true;
    Q_EMIT recordingChanged(true);
    outcome.kind = Outcome::Kind::Started;
    return outcome;
}

TakeRecorder::Outcome TakeRecorder::stop(const QString &word, const RecordingSettings &settings,
                                         const RecorderPaths &paths, const TakeRequest &request)
{
    const QString refusal = refusalOf(word);
    if (!refusal.isEmpty()) {
        tell(QStringLiteral("Слово \"") + word +
             QStringLiteral("\" не может быть именем файла. Запись продолжается: выберите "
                            "другое слово и остановите её."));
        Outcome outcome;
        outcome.kind = Outcome::Kind::Deferred;
        return outcome;
    }
    QString captureError;
    const bool finished = m_capture.finishTake(request.dropTailMs, &captureError);
    // The next take is most likely made in the format chosen now.
    m_capture.prepare(settings.format());
    m_recording = false;
    Q_EMIT recordingChanged(false);
    if (!finished) {
        m_workDir.reset();
        tell(captureError);
        Outcome outcome;
        outcome.kind = Outcome::Kind::NotStored;
        return outcome;
    }
    return storeOrDrop(word, withSuitableNoiseProfile(settings, paths), paths,
                       request.refuseFaulty);
}

TakeRecorder::Outcome TakeRecorder::discard()
{
    Outcome outcome;
    if (!m_recording)
        return outcome;
    m_capture.abandonTake();
    m_workDir.reset();
    m_recording = false;
    Q_EMIT recordingChanged(false);
    outcome.kind = Outcome::Kind::Discarded;
    return outcome;
}

// Clipping is counted in the raw capture, which normalisation would hide.
// Normalisation lifts hiss to full scale, so whether the take holds sound, and
// how loud it was, is told by its level before normalisation. A quiet take is
// kept and marked: only one that never rises above the noise of the input
// (digital silence, while no noise has been measured) is no take at all.
TakeRecorder::Outcome TakeRecorder::storeOrDrop(const QString &word,
                                                const RecordingSettings &settings,
                                                const RecorderPaths &paths, bool refuseFaulty)
{
    const TakeMeasures capture = MeasureTake(workFile("temp.wav"));
    keepCapture(settings);
    ChainResult chain = runChain(settings, paths);
    // Without a step that changed it, the take is still the capture just read.
    const TakeMeasures processed = chain.changedTake ? MeasureTake(workFile("temp.wav")) : capture;
    const TakeMeasures &level = chain.beforeNormalisation ? *chain.beforeNormalisation : processed;
    const auto profile = NoiseProfileFormat::Read(paths.programDir);
    const double noisePeak = profile ? profile->noisePeak : 0;
    if (processed.readable() &&
        (processed.frames == 0 || level.frames == 0 || level.peak <= noisePeak)) {
        m_workDir.reset();
        Outcome outcome;
        outcome.kind = Outcome::Kind::Empty;
        return outcome;
    }
    const TakeCheckResult check = JudgeTake(TakeNames::BareName(TakeNames::FileNameFor(word)),
                                            processed, capture.clippedSamples, level.peak);
    const QStringList faulty{"empty", "short", "clipped"};
    if (refuseFaulty && (faulty.contains(check.verdict) || m_capture.lastTakeClipped())) {
        m_workDir.reset();
        Outcome outcome;
        outcome.kind = Outcome::Kind::Refused;
        outcome.check = check;
        return outcome;
    }
    Outcome outcome = store(word, paths, std::move(chain.failedSteps));
    if (outcome.kind == Outcome::Kind::Stored)
        outcome.check = check;
    return outcome;
}

RecordingSettings TakeRecorder::withSuitableNoiseProfile(const RecordingSettings &settings,
                                                         const RecorderPaths &paths)
{
    const auto profile = NoiseProfileFormat::Read(paths.programDir);
    const auto take = ReadWavFormat(workFile("temp.wav"));
    if (!settings.removeNoise || !profile || !take)
        return settings;
    const QString mismatch = profile->mismatchWith(*take);
    if (mismatch.isEmpty())
        return settings;
    tell(mismatch);
    RecordingSettings withoutNoiseReduction = settings;
    withoutNoiseReduction.removeNoise = false;
    return withoutNoiseReduction;
}

TakeRecorder::ChainResult TakeRecorder::runChain(const RecordingSettings &settings,
                                                 const RecorderPaths &paths)
{
    const QString take = workFile("temp.wav");
    const QString output = workFile("temp2.wav");
    ChainResult result;
    // The length of the take as the last step's check decoded it, so that no
    // step decodes its input again.
    std::optional<double> takeSeconds;
    for (const ProcessingStep &step : ProcessingChain(settings, paths, take, output)) {
        if (step.normalises)
            result.beforeNormalisation = MeasureTake(take);
        if (step.confirm)
            tell(step.command.text());
        QFile::remove(output);
        if (step.keepsLength && !takeSeconds)
            takeSeconds = SoxOutputCheck::DecodedSeconds(take);
        const SoxOutputCheck check =
            SoxOutputCheck::Of(RunAndWait(step.command, paths.programDir), output,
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

TakeRecorder::Outcome TakeRecorder::store(const QString &word, const RecorderPaths &paths,
                                          QStringList failedSteps)
{
    Outcome outcome;
    outcome.failedSteps = std::move(failedSteps);
    const QString target = JoinPath(paths.recordDir, TakeNames::FileNameFor(word));
    if (!outcome.failedSteps.isEmpty() && QFileInfo::exists(target))
        return keepEarlierTake(target, outcome);
    QString error;
    const bool stored =
        m_store ? m_store->store(target, workFile("temp.wav"), m_workDir->path(), &error)
                : ReplaceFile(workFile("temp.wav"), target, &error);
    if (!stored) {
        m_workDir->keepOnPurpose(QStringLiteral("the take could not be stored: ") + error);
        tell(QStringLiteral("Не могу сохранить запись в файл ") + target + QStringLiteral(": ") +
             error + QStringLiteral("\nЗапись осталась в файле ") + workFile("temp.wav"));
        m_workDir.reset();
        outcome.kind = Outcome::Kind::NotStored;
        return outcome;
    }
    m_workDir.reset();
    outcome.kind = Outcome::Kind::Stored;
    outcome.takePath = target;
    if (!outcome.failedSteps.isEmpty())
        tell(QStringLiteral("Запись сохранена без шагов обработки, которые не удались:\n") +
             outcome.failedSteps.join(QLatin1Char('\n')));
    return outcome;
}

// A take that went without some of its steps does not replace a good one: the
// earlier take stays, and the new recording stays in the work folder for the user.
TakeRecorder::Outcome TakeRecorder::keepEarlierTake(const QString &target, Outcome outcome)
{
    m_workDir->keepOnPurpose(QStringLiteral("an earlier take was kept: ") +
                             outcome.failedSteps.join(QLatin1Char('\n')));
    tell(QStringLiteral("Запись не сохранена: не удались шаги обработки:\n") +
         outcome.failedSteps.join(QLatin1Char('\n')) + QStringLiteral("\nПрежняя запись ") +
         target +
         QStringLiteral(" оставлена без изменений. Новая запись без обработки лежит "
                        "в файле ") +
         workFile("temp.wav"));
    m_workDir.reset();
    outcome.kind = Outcome::Kind::NotStored;
    return outcome;
}

void TakeRecorder::keepCapture(const RecordingSettings &settings)
{
    if (!m_store)
        return;
    QString error;
    const QString settingsFile = JoinPath(m_workDir->path(), RawCapture::SettingsName);
    if (!RawCapture::Keep(workFile("temp.wav"), m_workDir->path(), &error))
        tell(error + QStringLiteral("\nЗапись будет сохранена без исходной записи."));
    else if (!WriteWholeFile(settingsFile, RawCapture::SettingsText(settings).toUtf8(), &error))
        tell(QStringLiteral("Не могу записать файл ") + settingsFile + QStringLiteral(": ") +
             error);
}

QString TakeRecorder::workFile(const char *name) const
{
    return JoinPath(m_workDir->path(), QString::fromLatin1(name));
}

void TakeRecorder::tell(const QString &text)
{
    m_dialogs.message(nullptr, text);
}

} // namespace lexivo
