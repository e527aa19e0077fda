/*
 * Translates the user's settings into an ordered list of SoX runs without running any of them.
 * Every step is built on the same input and output paths, so whoever runs the chain has to make
 * one step's output the next step's input. Most commands are complete when the list is returned;
 * the loudness command lacks its gain value until its prepare function has measured the sound that
 * reached it.
 */
#include "ProcessingChain.h"

#include "Loudness.h"

#include <cmath>

namespace lexivo
{

namespace
{

// The part shared by the plain steps: the program, then input and output. Effects are appended
// after it, since SoX expects them behind the file names.
ExternalCommand Head(const QString &soxPath, const QString &input, const QString &output)
{
    ExternalCommand command(soxPath);
    command.quoted(input);
    command.append(QStringLiteral("  \"") + output + QLatin1Char('"'), {output});
    return command;
}

ProcessingStep Step(const QString &name, ExternalCommand command, bool confirm = false)
{
    return ProcessingStep{name, std::move(command), confirm, false, false, {}};
}

ProcessingStep SameLengthStep(const QString &name, ExternalCommand command)
{
    return ProcessingStep{name, std::move(command), false, true, false, {}};
}

// The gain is measured with the step's input in hand; SoX's repeatable mode
// seeds the dither alike on every run, so one take gives the same bytes.
ProcessingStep LoudnessStep(const RecordingSettings &settings, const QString &soxPath,
                            const QString &input, const QString &output)
{
    ExternalCommand command(soxPath);
    command.word(QStringLiteral("-R")).quoted(input);
    command.append(QStringLiteral("  \"") + output + QLatin1Char('"'), {output});
    // Left without its number, so the command is not fit to run until prepare has added one.
    command.word(QStringLiteral("gain"));
    ProcessingStep step = SameLengthStep(QStringLiteral("Выровнять громкость"), command);
    step.normalises = true;
    const double target = settings.loudnessTargetLufs;
    // Input and target are captured by value, because this runs long after the settings and paths
    // passed in may be gone. It must run after the earlier steps have finished, or it would
    // measure sound they have yet to change.
    step.prepare = [input, target](ExternalCommand &finished, QString *note, QString *error) {
        const LoudnessMeasure measure = MeasureLoudness(input);
        if (!measure.readable()) {
            *error = measure.error;
            return false;
        }
        const LoudnessGain gain = GainToTarget(measure, target);
        // Rounding to hundredths raises the gain by at most 0.005 dB, which stays within the 0.01
        // dB that GainToTarget() keeps below the peak limit.
        finished.word(SoxNumberText(std::round(gain.gainDb * 100) / 100));
        // Names the loudness really reached: -30 LUFS with 8.99 dB of gain gives -21.01, shown as
        // -21.0.
        if (gain.heldAtPeakLimit)
            *note = LoudnessHeldNote(measure.integratedLufs + gain.gainDb);
        return true;
    };
    return step;
}

} // namespace

QString LoudnessHeldNote(double reachedLufs)
{
    return QStringLiteral("громкость доведена только до ") + QString::number(reachedLufs, 'f', 1) +
           QStringLiteral(" LUFS: выше истинный пик превысил бы -1 dBTP");
}

std::vector<ProcessingStep> ProcessingChain(const RecordingSettings &settings,
                                            const RecorderPaths &paths, const QString &input,
                                            const QString &output)
{
    // Each step below copies this head, so the effect words of one step do not end up in another.
    const ExternalCommand head = Head(paths.soxPath, input, output);
    std::vector<ProcessingStep> steps;
    if (settings.removeNoise) {
        ExternalCommand command = head;
        command.word(QStringLiteral("noisered"))
            .quoted(NoiseProfilePath(paths.programDir))
            .word(QStringLiteral("0.3"));
        steps.push_back(Step(QStringLiteral("Удалить шумы"), command));
    }
    if (settings.deleteSilence) {
        ExternalCommand command = head;
        for (const char *piece : {"silence", "-l", "1", "0.1", "1%", "reverse"})
            command.word(QString::fromLatin1(piece));
        const QString name = QStringLiteral("Удалить тишину в начале и в конце");
        steps.push_back(Step(name, command));
        // The same command again: the sound now runs backwards, so this run trims its original end
        // and turns it the right way round. With one run alone the take would stay reversed.
        steps.push_back(Step(name, command));
    }
    if (settings.normalize) {
        ExternalCommand command = head;
        command.word(QStringLiteral("gain")).word(QStringLiteral("-n"));
        steps.push_back(SameLengthStep(QStringLiteral("Нормировка сигнала"), command));
        // Set on the stored step, as SameLengthStep() leaves the flag false.
        steps.back().normalises = true;
    }
    if (settings.pitch.active()) {
        ExternalCommand command = head;
        command.word(QStringLiteral("pitch")).word(QString::number(PitchValue(settings.pitch.bar)));
        // The true asks for confirmation, as it does for tempo and speed below; the other steps
        // run without a question.
        steps.push_back(Step(QStringLiteral("Тембр"), command, true));
    }
    if (settings.tempo.active()) {
        ExternalCommand command = head;
        command.word(QStringLiteral("tempo")).word(SoxNumberText(RateValue(settings.tempo.bar)));
        steps.push_back(Step(QStringLiteral("Темп"), command, true));
    }
    if (settings.speed.active()) {
        ExternalCommand command = head;
        command.word(QStringLiteral("speed")).word(SoxNumberText(RateValue(settings.speed.bar)));
        steps.push_back(Step(QStringLiteral("Скорость"), command, true));
    }
    // Must stay last: any later step could change the level or the peak that the gain was worked
    // out from.
    if (settings.levelLoudness)
        steps.push_back(LoudnessStep(settings, paths.soxPath, input, output));
    return steps;
}

} // namespace lexivo
