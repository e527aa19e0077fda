/*
 * Keeps an input stream open between takes, so that a take can begin with sound heard shortly
 * before it was started. Every block read goes to the meter, to the file while a take runs, to a
 * ring of recent sound and to the listener. The stream's format and the take's format are the same
 * while a take runs, but 24-bit sound travels as 32-bit integers and is packed only on its way to
 * the file. Starting a take reopens the stream if it has stopped or has another format, and a
 * change of the default device reopens it too.
 */
#include "QtSoundCapture.h"

#include "TakeAudio.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QTimer>
#include <QtEndian>

namespace lexivo
{

namespace
{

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
    // Unknown is a format no device supports, so such a bit depth ends in the message of
    // inputProblem() rather than in a stream.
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

// Bytes of one captured frame: 24-bit sound arrives as 32-bit integers.
int CapturedFrameBytes(const WavFormat &format)
{
    // Stereo at 24 bits takes 8 bytes a frame here, against 6 in the file; stereo at 16 bits takes
    // 4.
    return format.channels * (format.bits == 24 ? 4 : format.bits / 8);
}

qint64 CapturedBytesFor(const WavFormat &format, qint64 ms)
{
    // Divides before multiplying by the frame size, so the result is a whole number of frames: 5
    // ms of 16-bit mono at 44100 Hz is 220 frames, 440 bytes. An odd byte count would shift all
    // samples that follow.
    return qint64(format.rate) * ms / 1000 * CapturedFrameBytes(format);
}

// 24-bit sound is captured as 32-bit integers; a take stores the upper three
// bytes of each, true 24-bit PCM.
QByteArray Packed24(const QByteArray &captured)
{
    // Four captured bytes become three; the byte skipped, in[i], is the lowest one of a
    // little-endian integer.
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
    // bytesForDuration() counts in microseconds.
    return format.bytesForDuration(10000);
}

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

float SampleAt(const char *p, int bits)
{
    switch (bits) {
    case 8:
        return float(int(quint8(*p)) - 128) / 128.0f;
    case 16:
        return float(qFromLittleEndian<qint16>(p)) / 32768.0f;
    default:
        return float(double(qFromLittleEndian<qint32>(p)) / 2147483648.0);
    }
}

InputBlock MonoBlock(const QByteArray &data, const WavFormat &format)
{
    InputBlock block;
    block.rate = format.rate;
    const int frameBytes = CapturedFrameBytes(format);
    // Zero channels or fewer than 8 bits make this 0, and both divisions below would fail.
    if (frameBytes <= 0)
        return block;
    const int sampleBytes = frameBytes / format.channels;
    const qsizetype frames = data.size() / frameBytes;
    block.samples.resize(size_t(frames));
    for (qsizetype i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < format.channels; ++c)
            sum += SampleAt(data.constData() + i * frameBytes + c * sampleBytes, format.bits);
        // The mean, not the sum, keeps the result within -1..1. Left 0.5 and right -0.5 give 0.
        block.samples[size_t(i)] = sum / float(format.channels);
    }
    return block;
}

QString SaveFailure(const QString &path, const QString &reason)
{
    return QStringLiteral("Не могу сохранить запись в файл ") + path + QStringLiteral(": ") +
           reason;
}

void Tell(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

QtSoundCapture::QtSoundCapture(const WavFormat &inputFormat, QObject *parent)
    : QObject(parent), m_inputFormat(inputFormat)
{
    connect(&m_devices, &QMediaDevices::audioInputsChanged, this,
            &QtSoundCapture::defaultInputChanged);
    // The first stream after the sound server starts can take a second to
    // open: let the window appear first.
    QTimer::singleShot(0, this, [this] {
        // A call to prepare() or startTake() may have opened the input before the event loop got
        // here; opening again would throw away its ring or cut into its take.
        if (!m_source)
            openInput(m_inputFormat);
    });
}

QtSoundCapture::~QtSoundCapture()
{
    closeInput();
}

bool QtSoundCapture::startTake(const QString &path, const WavFormat &format, int preRollMs,
                               QString *error)
{
    // Capturing goes off before anything else, so that the reads below cannot write to a file of
    // an earlier take.
    m_capturing = false;
    m_writer.finish();
    // Reopening empties the ring, so a take that needs it starts without any sound from before.
    if (!inputRunning() || m_inputFormat != format)
        openInput(format);
    const QString problem = inputProblem(format);
    if (!problem.isEmpty()) {
        Tell(error, problem);
        return false;
    }
    // Sound that waited in the stream was heard before this moment.
    readInput();
    // The waiting sound has just gone into the ring rather than the file, where the pre-roll below
    // can pick it up.
    m_takeFormat = format;
    if (!m_writer.open(path, format)) {
        Tell(error, SaveFailure(path, m_writer.errorString()));
        return false;
    }
    m_writeError.clear();
    // A new take starts with the clip light off.
    m_meter.resetClip();
    // Taken after the waiting sound was metered, so that only samples metered from now on mark the
    // take as clipped.
    m_clipsAtStart = m_meter.clippedSamples();
    m_capturing = true;
    // Cut down to what the ring holds. For 200 ms of 16-bit mono at 44100 Hz it asks for 17640
    // bytes. As the stream was just emptied into the ring, the next block follows on without a
    // gap.
    const qint64 preRoll = std::min<qint64>(CapturedBytesFor(format, preRollMs), m_ring.size());
    if (preRoll > 0)
        capture(m_ring.right(preRoll));
    return true;
}

bool QtSoundCapture::finishTake(int dropTailMs, QString *error)
{
    if (m_capturing) {
        // Fetches what still waits in the stream while m_capturing is true; afterwards it would no
        // longer reach the file.
        readInput();
        m_capturing = false;
        m_lastTakeClipped = m_meter.clippedSamples() > m_clipsAtStart;
    }
    const QString path = m_writer.fileName();
    if (!m_writer.isOpen()) {
        Tell(error, QStringLiteral("Запись не начата"));
        return false;
    }
    const qint64 frameBytes = m_takeFormat.bytesPerFrame();
    // Counted in frames as the file stores them, not as they were captured, since the tail is cut
    // from sound already packed. Whole frames again, so that the channels stay in step.
    const qint64 tail =
        frameBytes > 0 ? qint64(m_takeFormat.rate) * dropTailMs / 1000 * frameBytes : 0;
    const bool cut = tail <= 0 || m_writer.dropTail(tail);
    const QString reason = m_writer.errorString();
    // finish() comes first in the condition so that the file is closed even when the cut or an
    // earlier write failed.
    if (!m_writer.finish() || !cut || !m_writeError.isEmpty()) {
        Tell(error, SaveFailure(path, m_writeError.isEmpty() ? reason : m_writeError));
        return false;
    }
    return true;
}

// Ends a take without collecting waiting sound or reporting a result; the input stream stays open.
void QtSoundCapture::abandonTake()
{
    m_capturing = false;
    m_writer.finish();
}

void QtSoundCapture::prepare(const WavFormat &format)
{
    // A running take is left alone, because openInput() would close the stream it is recording
    // from.
    if (m_capturing || (inputRunning() && m_inputFormat == format))
        return;
    openInput(format);
}

bool QtSoundCapture::inputRunning() const
{
    return m_source && m_sourceDevice && m_source->error() == QAudio::NoError &&
           m_source->state() != QAudio::StoppedState;
}

void QtSoundCapture::openInput(const WavFormat &format)
{
    closeInput();
    // Stored before the device is checked, so that a later change of device tries this format
    // again even if it cannot be opened now.
    m_inputFormat = format;
    m_inputSampleType = MeterSampleType(format.bits);
    // The old bytes may have another layout and would be noise if read in the new format.
    m_ring.clear();
    const QAudioDevice device = m_devices.defaultAudioInput();
    m_inputDeviceId = device.id();
    if (device.isNull() || !device.isFormatSupported(CaptureFormat(format)))
        return;
    m_source = std::make_unique<QAudioSource>(device, CaptureFormat(format));
    m_source->setBufferSize(SmallBufferBytes(m_source->format()));
    // Started this way, the source hands out a device to read from, or null when it could not
    // start; the source owns it.
    m_sourceDevice = m_source->start();
    if (m_sourceDevice)
        connect(m_sourceDevice, &QIODevice::readyRead, this, &QtSoundCapture::readInput);
}

void QtSoundCapture::closeInput()
{
    if (m_source)
        m_source->stop();
    // Cleared along with its owner, so that readInput() finds null rather than a dangling pointer.
    m_sourceDevice = nullptr;
    m_source.reset();
}

void QtSoundCapture::readInput()
{
    if (!m_sourceDevice)
        return;
    // Called on readyRead and also directly when a take starts or ends; readAll() empties the
    // stream, so no block is handled twice.
    const QByteArray data = m_sourceDevice->readAll();
    if (data.isEmpty())
        return;
    m_meter.addBlock(data, m_inputSampleType);
    if (m_capturing)
        capture(data);
    keepInRing(data);
    tellListener(data);
}

void QtSoundCapture::keepInRing(const QByteArray &data)
{
    m_ring.append(data);
    // Trimmed when twice as long as needed, so that the ring's bytes move
    // once per RingMs rather than with every block.
    const qint64 keep = CapturedBytesFor(m_inputFormat, RingMs);
    // With 1000 bytes to keep, the ring grows past 2000 before its oldest bytes go and 1000
    // remain. As keep is whole frames, the pre-roll stays aligned.
    if (m_ring.size() > 2 * keep)
        m_ring.remove(0, m_ring.size() - keep);
}

void QtSoundCapture::tellListener(const QByteArray &data)
{
    if (m_listener)
        m_listener(MonoBlock(data, m_inputFormat));
}

void QtSoundCapture::capture(const QByteArray &data)
{
    if (m_writer.append(m_takeFormat.bits == 24 ? Packed24(data) : data))
        return;
    // Recording goes on, so that the user hears of the failure at its end.
    if (m_writeError.isEmpty())
        m_writeError = m_writer.errorString();
}

void QtSoundCapture::defaultInputChanged()
{
    // The signal also comes when some other device is plugged in or removed; reopening then would
    // needlessly break the stream.
    if (m_devices.defaultAudioInput().id() == m_inputDeviceId && inputRunning())
        return;
    // Saves what the old stream still holds before it is closed. A running take goes on from the
    // new device, in the same format.
    readInput();
    openInput(m_inputFormat);
}

// Tests from the most specific cause to the most general, so that the user hears of a missing
// device or an unsupported format before the plain failure to start. Empty text means that the
// input runs.
QString QtSoundCapture::inputProblem(const WavFormat &format) const
{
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

} // namespace lexivo
