#include "ProcessingChain.h"

namespace lexivo
{

namespace
{

ExternalCommand Head(const QString &soxPath, const QString &input, const QString &output)
{
    ExternalCommand command(soxPath);
    command.quoted(input);
    command.append(QStringLiteral("  \"") + output + QLatin1Char('"'), {output});
    return command;
}

ProcessingStep Step(const QString &name, ExternalCommand command, bool confirm = false)
{
    return ProcessingStep{name, std::move(command), confirm};
}

ProcessingStep SameLengthStep(const QString &name, ExternalCommand command)
{
    return ProcessingStep{name, std::move(command), false, true};
}

} // namespace

std::vector<ProcessingStep> ProcessingChain(const RecordingSettings &settings,
                                            const RecorderPaths &paths, const QString &input,
                                            const QString &output)
{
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
        steps.push_back(Step(name, command));
    }
    if (settings.normalize) {
        ExternalCommand command = head;
        command.word(QStringLiteral("gain")).word(QStringLiteral("-n"));
        steps.push_back(SameLengthStep(QStringLiteral("Нормировка сигнала"), command));
        steps.back().normalises = true;
    }
    if (settings.pitch.active()) {
        ExternalCommand command = head;
        command.word(QStringLiteral("pitch")).word(QString::number(PitchValue(settings.pitch.bar)));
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
    return steps;
}

} // namespace lexivo
