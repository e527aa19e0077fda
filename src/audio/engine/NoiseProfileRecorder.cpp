/*
 * Records a short stretch of noise into a work folder, runs SoX on it and puts the resulting
 * profile in place of the old one. start() opens the folder and the take, the timer counts the
 * seconds down, and the last tick ends the take, makes the profile and reports. The running timer
 * is what marks a recording as under way, and the work folder has to exist from the start of the
 * take until the profile has been made.
 */
#include "NoiseProfileRecorder.h"

#include "FileReplacement.h"
#include "NoiseProfileFormat.h"
#include "ProcessRunner.h"
#include "RecordingSettings.h"
#include "RecordingWorkFolder.h"
#include "SharedHelpers.h"
#include "TakeCheck.h"
#include "WavFile.h"

#include <QFile>
#include <QFileInfo>

namespace lexivo
{

NoiseProfileRecorder::NoiseProfileRecorder(SoundCapture &capture, std::function<QString()> soxPath,
                                           QObject *parent)
    : QObject(parent), m_capture(capture), m_soxPath(std::move(soxPath))
{
    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &NoiseProfileRecorder::tick);
}

// Defined here because the header only declares RecordingWorkFolder, and unique_ptr needs the
// complete type to delete it.
NoiseProfileRecorder::~NoiseProfileRecorder() = default;

bool NoiseProfileRecorder::start(const WavFormat &format, const QString &programDir, QString *error)
{
    // Returns without touching error, which is how a caller tells a recording already under way
    // from a failure.
    if (m_timer.isActive())
        return false;
    m_programDir = programDir;
    m_format = format;
    m_workDir = RecordingWorkFolder::Create(
        JoinPath(programDir, QStringLiteral(".lexivo-noise-XXXXXX")), QString(), format, error);
    if (!m_workDir)
        return false;
    // On failure the take is abandoned before the folder is released, so that the capture no
    // longer has a file open in it.
    if (!m_capture.startTake(workFile("temp.wav"), format, 0, error)) {
        m_capture.abandonTake();
        m_workDir.reset();
        return false;
    }
    m_countdown = Seconds;
    m_timer.start();
    Q_EMIT countdownChanged(QString::number(m_countdown));
    return true;
}

void NoiseProfileRecorder::tick()
{
    // start() has already shown 3, so the ticks show 2, 1 and 0, and the third one ends the
    // recording.
    --m_countdown;
    Q_EMIT countdownChanged(QString::number(m_countdown));
    if (m_countdown > 0)
        return;
    // Stopped first, so that no further tick comes and isRecording() is false by the time
    // finished() is emitted.
    m_timer.stop();
    QString problem = finishRecording();
    Q_EMIT countdownChanged(QString());
    if (problem.isEmpty())
        problem = makeProfile();
    // Released only now: makeProfile() still reads temp.wav from the folder, and workFile() needs
    // m_workDir.
    m_workDir.reset();
    if (problem.isEmpty())
        Q_EMIT finished(true, QStringLiteral("Модель шума создана"));
    else
        Q_EMIT finished(false, QStringLiteral("Модель шума не создана: ") + problem);
}

// Returns why the noise was not recorded, or empty text when it was.
QString NoiseProfileRecorder::finishRecording()
{
    QString error;
    if (m_capture.finishTake(0, &error))
        return {};
    return error.isEmpty() ? QStringLiteral("запись не удалась") : error;
}

// Returns why no profile was made, or empty text when it is in place.
QString NoiseProfileRecorder::makeProfile()
{
    const QString madeProfile = workFile("noiseprof.dat");
    ExternalCommand command(m_soxPath());
    command.quoted(workFile("temp.wav"))
        .word(QStringLiteral("-n"))
        .word(QStringLiteral("noiseprof"))
        .quoted(madeProfile);
    const RunResult result = RunAndWait(command, m_programDir);
    if (!result.succeeded()) {
        if (!result.errorOutput.isEmpty())
            return result.errorOutput;
        return QStringLiteral("SoX завершилась с кодом ") + QString::number(result.exitCode);
    }
    // The size is 0 for a missing file too, so this catches a run that reported success but left
    // nothing usable.
    if (QFileInfo(madeProfile).size() <= 0)
        return QStringLiteral("SoX не создала файл модели");
    QString error;
    if (ReplaceFile(madeProfile, NoiseProfilePath(m_programDir), &error)) {
        // The format is written only after the profile has been replaced; otherwise it would
        // describe noise that the profile in place was not made from.
        NoiseProfileFormat format = NoiseProfileFormat::Of(m_format);
        format.noisePeak = MeasureTake(workFile("temp.wav")).peak;
        format.write(m_programDir);
    }
    return error;
}

QString NoiseProfileRecorder::workFile(const char *name) const
{
    return JoinPath(m_workDir->path(), QString::fromLatin1(name));
}

} // namespace lexivo
