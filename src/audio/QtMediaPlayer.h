#pragma once

#include "LevelMeter.h"
#include "MediaPlayer.h"
#include "WavFile.h"
#include "WavStreamWriter.h"

#include <QAudioFormat>
#include <QMediaDevices>
#include <QObject>

#include <memory>

class QAudioSink;
class QAudioSource;
class SoundFileStream;

// The sound player over Qt Multimedia. The input stream runs from construction
// on, in the format of the last recording (or the one given), so that a take
// holds everything from the moment recording starts: opening a stream takes
// a tenth of a second or more. Everything the input hears feeds the level
// meter; sound captured between StartRecording and Stop is written to the
// opened file as it arrives, and playback reads its file as it plays, so no
// take is ever held in memory. Everything runs on the caller's thread through
// its event loop; no call waits for sound to end.
class QtMediaPlayer : public QObject, public MediaPlayer
{
    Q_OBJECT
public:
    explicit QtMediaPlayer(const WavFormat &inputFormat = WavFormat(), QObject *parent = nullptr);
    ~QtMediaPlayer() override;

    void setFileName(const QString &path) override { m_fileName = path; }
    QString fileName() const override { return m_fileName; }
    void Open() override;
    void Close() override;
    void StartRecording() override;
    void Stop() override;
    void Save() override;
    void Play() override;
    Mode mode() const override { return m_mode; }
    qint64 lengthMs() const override;

    // Moves the running input to the format the next take will use, so that
    // StartRecording need not reopen it.
    void PrepareRecording(const WavFormat &format) override;
    bool inputRunning() const;
    LevelMeter *inputLevel() override { return &m_meter; }
    bool lastTakeClipped() const override { return m_lastTakeClipped; }

Q_SIGNALS:
    // Playback reached the end of the file.
    void playbackFinished();

private:
    void openInput(const WavFormat &format);
    void closeInput();
    void readInput();
    void defaultInputChanged();
    void stopPlayback();
    void playbackStateChanged();
    QString inputProblem(const WavFormat &format) const;
    void capture(const QByteArray &data);

    QMediaDevices m_devices;
    QByteArray m_inputDeviceId;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_sourceDevice = nullptr;
    WavFormat m_inputFormat;
    LevelMeter::SampleType m_inputSampleType = LevelMeter::SampleType::Int16;
    LevelMeter m_meter;
    qint64 m_clipsAtStart = 0;
    bool m_lastTakeClipped = false;
    bool m_capturing = false;
    WavStreamWriter m_writer;
    QString m_writeError;

    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<SoundFileStream> m_playStream;

    QString m_fileName;
    WavFormat m_fileFormat;
    qint64 m_fileFrames = 0;
    Mode m_mode = Mode::NotReady;
};
