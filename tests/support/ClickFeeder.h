#pragma once

#include <QAudioFormat>
#include <QAudioSink>
#include <QObject>
#include <QTimer>

// Keeps a stream into the default sink running, silent until armed, then
// sounding one short click (10 ms at 48 kHz): the click starts the moment it
// is armed, without the delay of opening a stream.
class ClickFeeder : public QObject
{
public:
    // The format must hold 32-bit float samples.
    explicit ClickFeeder(const QAudioFormat &format);
    ~ClickFeeder() override;

    void arm() { m_armed = true; }
    double bufferMs() const;

private:
    void feed();

    QAudioSink m_sink;
    QIODevice *m_out = nullptr;
    QTimer m_timer;
    bool m_armed = false;
    qint64 m_played = 0;
};
