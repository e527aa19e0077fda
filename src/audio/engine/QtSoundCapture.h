#pragma once

#include "LevelMeter.h"
#include "SoundCapture.h"
#include "WavFile.h"
#include "WavStreamWriter.h"

#include <QByteArray>
#include <QMediaDevices>
#include <QObject>

#include <memory>

class QAudioSource;

namespace lexivo
{

// The capture over Qt Multimedia. The input stream runs from construction on,
// in the format of the last take (or the one given), so that a take holds
// everything from the moment it starts: opening a stream takes a tenth of a
// second or more. Everything the input hears feeds the level meter, the
// listener and a ring of the last RingMs; sound of a take is written to its
// file as it arrives, so no take is held in memory. Everything runs on the
// caller's thread through its event loop.
class QtSoundCapture : public QObject, public SoundCapture
{
    Q_OBJECT
public:
    // Long enough for the lead-in of a take that started on the voice, and
    // for the words of a stretch that a sitting parts into takes afterwards.
    static constexpr int RingMs = 8000;

    explicit QtSoundCapture(const WavFormat &inputFormat = WavFormat(), QObject *parent = nullptr);
    ~QtSoundCapture() override;

    bool startTake(const QString &path, const WavFormat &format, int preRollMs,
                   QString *error) override;
    bool finishTake(int dropTailMs, QString *error) override;
    void abandonTake() override;
    bool isRecording() const override { return m_capturing; }

    // Moves the running input to the format the next take will use, so that
    // startTake need not reopen it.
    void prepare(const WavFormat &format) override;
    bool inputRunning() const;
    LevelMeter *inputLevel() override { return &m_meter; }
    bool lastTakeClipped() const override { return m_lastTakeClipped; }
    void setBlockListener(BlockListener listener) override { m_listener = std::move(listener); }

private:
    void openInput(const WavFormat &format);
    void closeInput();
    void readInput();
    void defaultInputChanged();
    QString inputProblem(const WavFormat &format) const;
    void keepInRing(const QByteArray &data);
    void capture(const QByteArray &data);
    void tellListener(const QByteArray &data);

    QMediaDevices m_devices;
    QByteArray m_inputDeviceId;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_sourceDevice = nullptr;
    WavFormat m_inputFormat;
    LevelMeter::SampleType m_inputSampleType = LevelMeter::SampleType::Int16;
    LevelMeter m_meter;
    QByteArray m_ring;
    BlockListener m_listener;
    qint64 m_clipsAtStart = 0;
    bool m_lastTakeClipped = false;
    bool m_capturing = false;
    WavFormat m_takeFormat;
    WavStreamWriter m_writer;
    QString m_writeError;
};

} // namespace lexivo
