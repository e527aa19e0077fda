#pragma once

#include "SoundPlayback.h"
#include "WavFile.h"

#include <QMediaDevices>
#include <QObject>

#include <memory>

class QAudioSink;

namespace lexivo
{

class SoundFileStream;

// Playback over Qt Multimedia: the file is read as it plays, never held in
// memory, on the caller's thread through its event loop.
class QtSoundPlayback : public QObject, public SoundPlayback
{
    Q_OBJECT
public:
    explicit QtSoundPlayback(QObject *parent = nullptr);
    ~QtSoundPlayback() override;

    bool play(const QString &path, QString *error) override;
    void stop() override;
    bool isPlaying() const override { return m_sink != nullptr; }
    // Length of the file last played, in milliseconds.
    qint64 lengthMs() const { return m_lengthMs; }

Q_SIGNALS:
    // Playback reached the end of the file.
    void finished();

private:
    void stateChanged();

    QMediaDevices m_devices;
    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<SoundFileStream> m_stream;
    qint64 m_lengthMs = 0;
};

} // namespace lexivo
