/*
 * Records from the default input into a WAV file and plays files through the default output. The
 * input stream runs apart from the takes: readInput drains it, feeds the meter, and passes sound
 * to the writer only while m_capturing is set. A take goes through Open, StartRecording, Stop,
 * Save and Close, and Open must come first because it sets the file format the others use.
 * Playback has its own sink and stream, which stopPlayback releases together. m_mode tells callers
 * which stage the player is in.
 */
#include "QtMediaPlayer.h"

#include "SoundFileStream.h"
#include "TakeAudio.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QAudioSource>
#include <QFile>
#include <QTimer>

#include <sndfile.h>

#include <memory>
#include <stdexcept>

namespace
{

std::runtime_error Failure(const QString &text)
{
    // toStdString gives UTF-8, so whoever shows what() must decode it as UTF-8.
    return std::runtime_error(text.toStdString());
}

QAudioFormat::SampleFormat CaptureSampleFormat(int bits)
{
    switch (bits) {
    case 8:
        return QAudioFormat::UInt8;
    case 16:
        return QAudioFormat::Int16;
    case 24:
    case 32:
        return QAudioFormat::Int32;
    default:
        return QAudioFormat::Unknown;
    }
}

QAudioFormat CaptureFormat(const WavFormat &format)
{
    QAudioFormat capture;
    capture.setSampleRate(format.rate);
    capture.setChannelCount(format.channels);
    capture.setSampleFormat(CaptureSampleFormat(format.bits));
    return capture;
}

// 24-bit sound is captured as 32-bit integers; a take stores the upper three
// bytes of each, true 24-bit PCM.
QByteArray Packed24(const QByteArray &captured)
{
    // Four captured bytes become three, so 8 bytes give 6. On a little-endian machine the sample
    // 0x12345678 lies as 78 56 34 12; skipping the first byte leaves 56 34 12, which is 0x123456.
    QByteArray packed(captured.size() / 4 * 3, Qt::Uninitialized);
    const char *in = captured.constData();
    char *out = packed.data();
    for (int i = 0; i + 3 < captured.size(); i += 4) {
        *out++ = in[i + 1];
        *out++ = in[i + 2];
        *out++ = in[i + 3];
    }
    return packed;
}

// A buffer of about ten milliseconds keeps the start and the end of a take
// close to the moments of the two commands.
qsizetype SmallBufferBytes(const QAudioFormat &format)
{
    // The duration is in microseconds. At 48000 Hz, 16-bit stereo, 10000 of them are 480 frames or
    // 1920 bytes.
    return format.bytesForDuration(10000);
}

// 24-bit sound is metered as Int32 because readInput passes the meter the captured block before
// Packed24 shortens it.
LevelMeter::SampleType MeterSampleType(int bits)
{
    switch (bits) {
    case 8:
        return LevelMeter::SampleType::UInt8;
    case 16:
        return LevelMeter::SampleType::Int16;
    default:
        return LevelMeter::SampleType::Int32;
    }
}

std::runtime_error SaveFailure(const QString &path, const QString &reason)
{
    return Failure(QStringLiteral("Не могу сохранить запись в файл ") + path +
                   QStringLiteral(": ") + reason);
}

} // namespace

QtMediaPlayer::QtMediaPlayer(const WavFormat &inputFormat, QObject *parent)
    : QObject(parent), m_inputFormat(inputFormat)
{
    connect(&m_devices, &QMediaDevices::audioInputsChanged, this,
            &QtMediaPlayer::defaultInputChanged);
    // The first stream after the sound server starts can take a second to
    // open: let the window appear first.
    QTimer::singleShot(0, this, [this] {
        // PrepareRecording or StartRecording may have opened an input before the event loop gets
        // here, and opening again would interrupt it.
        if (!m_source)
            openInput(m_inputFormat);
    });
}

QtMediaPlayer::~QtMediaPlayer()
{
    // Left to the destructor, the members would go in reverse order, and the play stream would be
    // destroyed before the sink that reads from it.
    stopPlayback();
    closeInput();
}

void QtMediaPlayer::Open()
{
    stopPlayback();
    m_capturing = false;
    SF_INFO info{};
    // The file is opened only to read its header and is closed at once. When that fails, the
    // format and length of the previous file stay as they were.
    SNDFILE *file = sf_open(QFile::encodeName(m_fileName).constData(), SFM_READ, &info);
    if (!file)
        throw Failure(QStringLiteral("Не могу открыть файл ") + m_fileName);
    sf_close(file);
    // Encodings not listed below count as 16-bit. Float files count as 32-bit, which is captured
    // as integers.
    int bits = 16;
    switch (info.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_S8:
        bits = 8;
        break;
    case SF_FORMAT_PCM_24:
        bits = 24;
        break;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        bits = 32;
        break;
    default:
        break;
    }
    m_fileFormat = WavFormat{bits, info.channels, info.samplerate};
    m_fileFrames = info.frames;
    m_mode = Mode::Open;
}

void QtMediaPlayer::Close()
{
    stopPlayback();
    m_capturing = false;
    // The result is not looked at here: Save is the call that reports a failed write.
    m_writer.finish();
    m_fileFrames = 0;
    m_mode = Mode::NotReady;
}

void QtMediaPlayer::StartRecording()
{
    if (m_mode == Mode::NotReady)
        throw Failure(QStringLiteral("Файл для записи не открыт"));
    stopPlayback();
    // An input already running in the file's format is used as it is, which spares the take the
    // delay of opening. openInput reports nothing itself, so inputProblem must follow to find out
    // whether it worked.
    if (!inputRunning() || m_inputFormat != m_fileFormat)
        openInput(m_fileFormat);
    const QString problem = inputProblem(m_fileFormat);
    if (!problem.isEmpty())
        throw Failure(problem);
    // Sound that waited in the stream was captured before this moment.
    readInput();
    if (!m_writer.open(m_fileName, m_fileFormat))
        throw SaveFailure(m_fileName, m_writer.errorString());
    m_writeError.clear();
    // A new take starts with the clip light off.
    m_meter.resetClip();
    // The count at the start is the mark for Stop: 5 here and 7 there means that this take
    // clipped.
    m_clipsAtStart = m_meter.clippedSamples();
    // Capturing is switched on only after the writer is open, since from then on readInput appends
    // what it reads.
    m_capturing = true;
    m_mode = Mode::Recording;
}

void QtMediaPlayer::Stop()
{
    if (m_mode == Mode::Recording) {
        // The last read comes while m_capturing is still set, so that sound waiting in the stream
        // gets into the take. It also comes before the clip test, which would otherwise miss that
        // sound.
        readInput();
        m_capturing = false;
        m_lastTakeClipped = m_meter.clippedSamples() > m_clipsAtStart;
    }
    stopPlayback();
    if (m_mode != Mode::NotReady)
        m_mode = Mode::Stopped;
}

void QtMediaPlayer::Save()
{
    m_capturing = false;
    // Saved without a recording: a file without sound.
    if (!m_writer.isOpen() && !m_writer.open(m_fileName, m_fileFormat))
        throw SaveFailure(m_fileName, m_writer.errorString());
    const qint64 bytes = m_writer.dataBytes();
    const QString reason = m_writer.errorString();
    // Both are tested because a block that failed during the recording is remembered in
    // m_writeError even when the file can still be finished.
    if (!m_writer.finish() || !m_writeError.isEmpty())
        throw SaveFailure(m_fileName, m_writeError.isEmpty() ? reason : m_writeError);
    // 176400 bytes of 16-bit stereo, at 4 bytes a frame, are 44100 frames.
    m_fileFrames = m_fileFormat.bytesPerFrame() > 0 ? bytes / m_fileFormat.bytesPerFrame() : 0;
}

void QtMediaPlayer::Play()
{
    if (m_mode == Mode::NotReady)
        throw Failure(QStringLiteral("Файл для проигрывания не открыт"));
    stopPlayback();
    auto stream = std::make_unique<SoundFileStream>(m_fileName);
    if (!stream->open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Не могу прочесть файл ") + m_fileName);
    m_playStream = std::move(stream);
    m_sink = std::make_unique<QAudioSink>(m_devices.defaultAudioOutput(), m_playStream->format());
    connect(m_sink.get(), &QAudioSink::stateChanged, this, &QtMediaPlayer::playbackStateChanged);
    // The mode is set before the start, so that a state change during the start already finds the
    // player in Playing.
    m_mode = Mode::Playing;
    m_sink->start(m_playStream.get());
}

qint64 QtMediaPlayer::lengthMs() const
{
    // Multiplying first keeps the milliseconds: 66150 frames at 44100 Hz give 1500, while dividing
    // first would give 1000.
    return m_fileFormat.rate > 0 ? m_fileFrames * 1000 / m_fileFormat.rate : 0;
}

void QtMediaPlayer::PrepareRecording(const WavFormat &format)
{
    // A recording is never interrupted for a hint, and an input that already fits keeps running.
    if (m_mode == Mode::Recording || (inputRunning() && m_inputFormat == format))
        return;
    openInput(format);
}

bool QtMediaPlayer::inputRunning() const
{
    return m_source && m_sourceDevice && m_source->error() == QAudio::NoError &&
           m_source->state() != QAudio::StoppedState;
}

void QtMediaPlayer::openInput(const WavFormat &format)
{
    closeInput();
    // The format and the device are noted even if the opening fails below, so that
    // defaultInputChanged can try the same format again when a device appears.
    m_inputFormat = format;
    m_inputSampleType = MeterSampleType(format.bits);
    const QAudioDevice device = m_devices.defaultAudioInput();
    m_inputDeviceId = device.id();
    if (device.isNull() || !device.isFormatSupported(CaptureFormat(format)))
        return;
    m_source = std::make_unique<QAudioSource>(device, CaptureFormat(format));
    m_source->setBufferSize(SmallBufferBytes(m_source->format()));
    m_sourceDevice = m_source->start();
    if (m_sourceDevice)
        connect(m_sourceDevice, &QIODevice::readyRead, this, &QtMediaPlayer::readInput);
}

void QtMediaPlayer::closeInput()
{
    if (m_source)
        m_source->stop();
    // The device belongs to the source and dies with it, so the pointer is cleared first.
    m_sourceDevice = nullptr;
    m_source.reset();
}

void QtMediaPlayer::readInput()
{
    if (!m_sourceDevice)
        return;
    // Besides readyRead, StartRecording, Stop and defaultInputChanged call this to take what is
    // waiting at that moment, so finding nothing is normal.
    const QByteArray data = m_sourceDevice->readAll();
    if (data.isEmpty())
        return;
    m_meter.addBlock(data, m_inputSampleType);
    if (m_capturing)
        capture(data);
}

void QtMediaPlayer::capture(const QByteArray &data)
{
    if (m_writer.append(m_fileFormat.bits == 24 ? Packed24(data) : data))
        return;
    // Recording goes on, so that the user hears of the failure at Stop.
    if (m_writeError.isEmpty())
        m_writeError = m_writer.errorString();
}

void QtMediaPlayer::defaultInputChanged()
{
    // The signal comes for any change among the inputs. One that leaves the default device the
    // same and running must not break the stream.
    if (m_devices.defaultAudioInput().id() == m_inputDeviceId && inputRunning())
        return;
    // What the old device still holds is read before its stream is closed. m_capturing and the
    // writer are left alone, so a take in progress goes on with the new device.
    readInput();
    openInput(m_inputFormat);
}

void QtMediaPlayer::stopPlayback()
{
    if (!m_sink)
        return;
    // Disconnecting first keeps the state change caused by stop from being taken for the end of
    // the file and emitting playbackFinished. The sink then goes before the stream it reads from.
    m_sink->disconnect(this);
    m_sink->stop();
    m_sink.reset();
    m_playStream.reset();
    if (m_mode == Mode::Playing)
        m_mode = Mode::Stopped;
}

void QtMediaPlayer::playbackStateChanged()
{
    if (!m_sink || m_sink->state() == QAudio::ActiveState)
        return;
    // The sink turns idle when the stream has no more data. A suspended sink is neither idle nor
    // stopped, so it does not count as ended.
    const bool ended =
        m_sink->state() == QAudio::IdleState || m_sink->state() == QAudio::StoppedState;
    if (!ended)
        return;
    // The sink is still inside its own signal: release it afterwards.
    QTimer::singleShot(0, this, [this] {
        // By now a slot of playbackFinished may have started another playback, and a sink that is
        // active again must be left alone.
        if (m_sink && m_sink->state() != QAudio::ActiveState)
            stopPlayback();
    });
    // This comes before the delayed release, so a directly connected slot still finds the mode at
    // Playing.
    Q_EMIT playbackFinished();
}

QString QtMediaPlayer::inputProblem(const WavFormat &format) const
{
    // The tests go from no device, through an unsupported format, to a stream that does not run,
    // so the user hears the most basic cause. The last test makes sense only after openInput was
    // tried.
    const QAudioDevice device = m_devices.defaultAudioInput();
    if (device.isNull())
        return QStringLiteral("Нет устройства записи звука: подключите микрофон.");
    if (!device.isFormatSupported(CaptureFormat(format)))
        return QStringLiteral("Устройство записи звука \"") + device.description() +
               QStringLiteral("\" не поддерживает формат ") +
               TakeTitle(format.rate, format.bits, format.channels) + QLatin1Char('.');
    if (!inputRunning())
        return QStringLiteral("Не могу начать запись с устройства \"") + device.description() +
               QStringLiteral("\".");
    return QString();
}
