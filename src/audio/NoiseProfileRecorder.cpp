/*
 * Records background noise for a fixed number of seconds and has SoX turn it into the noise
 * profile in the program folder. A successful start leaves the player recording into a temporary
 * work folder and a timer running. Each tick counts down, and the last one closes the recording,
 * makes the profile, drops the work folder, tells the user and emits finished. The work folder
 * must last from start until the profile has been made, since both the sound and SoX's result lie
 * in it.
 */
#include "NoiseProfileRecorder.h"

#include "FileReplacement.h"
#include "NoiseProfileFormat.h"
#include "ProcessRunner.h"
#include "RecordingSettings.h"
#include "RecordingWorkFolder.h"
#include "SharedHelpers.h"
#include "TakeCheck.h"
#include "UserDialogs.h"
#include "WavFile.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

NoiseProfileRecorder::NoiseProfileRecorder(MediaPlayer &player, UserDialogs &dialogs,
                                           std::function<QString()> soxPath, QObject *parent)
    : QObject(parent), m_player(player), m_dialogs(dialogs), m_soxPath(std::move(soxPath))
{
    m_timer.setObjectName(QStringLiteral("Timer1"));
    // One tick a second lets m_countdown count in seconds.
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &NoiseProfileRecorder::tick);
}

NoiseProfileRecorder::~NoiseProfileRecorder() = default;

bool NoiseProfileRecorder::start(const WavFormat &format, const QString &programDir)
{
    // The running timer is the sign of a recording in progress. A second start would replace the
    // work folder that the player is still writing to.
    if (m_timer.isActive())
        return false;
    m_programDir = programDir;
    m_format = format;
    QString folderError;
    // The format is passed on because Open takes the recording format from the header of temp.wav,
    // which must be there before the player opens it.
    m_workDir =
        RecordingWorkFolder::Create(JoinPath(programDir, QStringLiteral(".lexivo-noise-XXXXXX")),
                                    QString(), format, &folderError);
    if (!m_workDir) {
        tell(folderError);
        return false;
    }
    try {
        // Playback ends before the player is pointed at another file.
        if (m_player.mode() == MediaPlayer::Mode::Playing)
            m_player.Stop();
        m_player.setFileName(workFile("temp.wav"));
        m_player.Open();
        m_player.StartRecording();
    } catch (const std::exception &error) {
        // Close can throw as well. Catching that here keeps the first error for the message and
        // lets the work folder still be dropped.
        try {
            m_player.Close();
        } catch (const std::exception &) {
            // The first error is the one the user needs to see.
        }
        m_workDir.reset();
        tell(QString::fromUtf8(error.what()));
        return false;
    }
    m_countdown = Seconds;
    m_timer.start();
    Q_EMIT countdownChanged(QString::number(m_countdown));
    return true;
}

void NoiseProfileRecorder::tick()
{
    // If Seconds were 3, start would emit "3", the ticks "2", "1" and "0", and the empty text
    // after that would clear the display.
    --m_countdown;
    Q_EMIT countdownChanged(QString::number(m_countdown));
    if (m_countdown > 0)
        return;
    // The timer stops before the slow steps and the messages, so that no further tick can finish
    // the same recording twice.
    m_timer.stop();
    const bool recorded = finishRecording();
    Q_EMIT countdownChanged(QString());
    const QString problem = recorded ? makeProfile() : QString();
    // makeProfile reads and writes in the work folder, so the folder goes only after it.
    m_workDir.reset();
    if (recorded && problem.isEmpty())
        tell(QStringLiteral("Модель шума создана"));
    else if (recorded)
        tell(QStringLiteral("Модель шума не создана: ") + problem);
    // A failed recording was already reported by finishRecording, so only the signal is left to
    // tell of it.
    Q_EMIT finished(recorded && problem.isEmpty());
}

bool NoiseProfileRecorder::finishRecording()
{
    try {
        // Stop ends the capture and Save completes the WAV file, which SoX can read only after
        // that.
        m_player.Stop();
        m_player.Save();
        m_player.Close();
        return true;
    } catch (const std::exception &error) {
        try {
            m_player.Close();
        } catch (const std::exception &) {
            // Already reporting the first error.
        }
        tell(QStringLiteral("Модель шума не создана: ") + QString::fromUtf8(error.what()));
        return false;
    }
}

// Returns why no profile was made, or empty text when it is in place.
QString NoiseProfileRecorder::makeProfile()
{
    const QString madeProfile = workFile("noiseprof.dat");
    // The command reads temp.wav, sends no sound anywhere (-n) and has the noiseprof effect write
    // its profile to the work folder. The profile in use stays untouched until SoX has succeeded.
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
    // QFileInfo gives size 0 for a missing file, so this catches both an absent and an empty
    // profile after a successful exit code.
    if (QFileInfo(madeProfile).size() <= 0)
        return QStringLiteral("SoX не создала файл модели");
    QString error;
    if (ReplaceFile(madeProfile, NoiseProfilePath(m_programDir), &error)) {
        // The format and the noise peak are written only once the new profile is in place, so a
        // failed replacement leaves the earlier description beside the earlier profile. The peak
        // is measured from the same sound that SoX read.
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

void NoiseProfileRecorder::tell(const QString &text)
{
    m_dialogs.message(nullptr, text);
}
