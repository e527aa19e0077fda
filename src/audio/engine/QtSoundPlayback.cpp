/*
 * Plays one sound file at a time by letting an audio sink pull from a stream that decodes it. Each
 * play() first tears down the previous pair, and the sink's state changes then decide when the
 * file is over. The sink reads through a plain pointer to the stream, so the stream has to outlive
 * it.
 */
#include "QtSoundPlayback.h"

#include "SoundFileStream.h"

#include <QAudioSink>
#include <QTimer>

namespace lexivo
{

QtSoundPlayback::QtSoundPlayback(QObject *parent) : QObject(parent) {}

QtSoundPlayback::~QtSoundPlayback()
{
    stop();
}

bool QtSoundPlayback::play(const QString &path, QString *error)
{
    stop();
    auto stream = std::make_unique<SoundFileStream>(path);
    if (!stream->open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Не могу прочесть файл ") + path;
        return false;
    }
    m_stream = std::move(stream);
    m_lengthMs = m_stream->format().durationForBytes(m_stream->size()) / 1000;
    m_sink = std::make_unique<QAudioSink>(m_devices.defaultAudioOutput(), m_stream->format());
    connect(m_sink.get(), &QAudioSink::stateChanged, this, &QtSoundPlayback::stateChanged);
    m_sink->start(m_stream.get());
    return true;
}

void QtSoundPlayback::stop()
{
    if (!m_sink)
        return;
    // Stopping the sink changes its state; still connected, that would reach stateChanged() and
    // announce finished() for a stop the caller asked for.
    m_sink->disconnect(this);
    m_sink->stop();
    m_sink.reset();
    m_stream.reset();
}

void QtSoundPlayback::stateChanged()
{
    if (!m_sink || m_sink->state() == QAudio::ActiveState)
        return;
    // A suspended sink is neither, so it keeps its stream.
    const bool ended =
        m_sink->state() == QAudio::IdleState || m_sink->state() == QAudio::StoppedState;
    if (!ended)
        return;
    // The sink is still inside its own signal: release it afterwards.
    QTimer::singleShot(0, this, [this] {
        if (m_sink && m_sink->state() != QAudio::ActiveState)
            stop();
    });
    Q_EMIT finished();
}

} // namespace lexivo
