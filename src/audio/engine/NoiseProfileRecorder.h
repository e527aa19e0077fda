#pragma once

#include "SoundCapture.h"
#include "WavFile.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace lexivo
{

class RecordingWorkFolder;

// Records a few seconds of room noise and has SoX make the noise profile that
// noise reduction reads. The countdown runs on a timer, so the window that
// shows it may close meanwhile. The older profile is replaced only by one
// that SoX really made. What happened is reported, never shown: the window
// that started the recording tells the user.
class NoiseProfileRecorder : public QObject
{
    Q_OBJECT
public:
    static constexpr int Seconds = 3;

    NoiseProfileRecorder(SoundCapture &capture, std::function<QString()> soxPath,
                         QObject *parent = nullptr);
    ~NoiseProfileRecorder() override;

    // The countdown step; one second unless a test wants it shorter.
    void setTickInterval(int milliseconds) { m_timer.setInterval(milliseconds); }
    bool isRecording() const { return m_timer.isActive(); }

    // Starts recording in the given format; does nothing while a recording
    // runs. Returns whether a recording was started; when none could be,
    // error says why (it stays empty for a recording already under way).
    bool start(const WavFormat &format, const QString &programDir, QString *error);

Q_SIGNALS:
    // The seconds still to record as the status bar shows them: "3", "2",
    // "1", "0", then empty text when the recording has ended.
    void countdownChanged(const QString &text);
    // The recording ended; made tells whether a new profile is in place, and
    // report is the sentence for the user either way.
    void finished(bool made, const QString &report);

private:
    void tick();
    QString finishRecording();
    QString makeProfile();
    QString workFile(const char *name) const;

    SoundCapture &m_capture;
    std::function<QString()> m_soxPath;
    QTimer m_timer;
    int m_countdown = 0;
    QString m_programDir;
    WavFormat m_format;
    std::unique_ptr<RecordingWorkFolder> m_workDir;
};

} // namespace lexivo
