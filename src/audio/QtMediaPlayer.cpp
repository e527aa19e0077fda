#include "QtMediaPlayer.h"

#include "TakeAudio.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QAudioSource>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <sndfile.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace
{

std::runtime_error Failure(const QString &text)
{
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
    return format.bytesForDuration(10000);
}

struct SndFileCloser {
    void operator()(SNDFILE *file) const { sf_close(file); }
};

// The whole file as samples the sink plays: 16-bit integers when the file
// holds no more, floats otherwise.
QByteArray ReadForPlayback(const QString &path, QAudioFormat &format)
{
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> file(
        sf_open(QFile::encodeName(path).constData(), SFM_READ, &info));
    if (!file || info.channels <= 0 || info.samplerate <= 0)
        throw Failure(QStringLiteral("Не могу прочесть файл ") + path);
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    const bool narrow =
        subtype == SF_FORMAT_PCM_16 || subtype == SF_FORMAT_PCM_U8 || subtype == SF_FORMAT_PCM_S8;
    format.setSampleRate(info.samplerate);
    format.setChannelCount(info.channels);
    format.setSampleFormat(narrow ? QAudioFormat::Int16 : QAudioFormat::Float);
    const qint64 frameBytes = qint64(info.channels) * (narrow ? 2 : 4);
    const qint64 fileBytes = QFileInfo(path).size();
    const sf_count_t frames = std::clamp<sf_count_t>(info.frames, 0, fileBytes / info.channels);
    QByteArray data(qsizetype(frames * frameBytes), Qt::Uninitialized);
    const sf_count_t got =
        narrow ? sf_readf_short(file.get(), reinterpret_cast<short *>(data.data()), frames)
               : sf_readf_float(file.get(), reinterpret_cast<float *>(data.data()), frames);
    data.truncate(qsizetype(std::max<sf_count_t>(got, 0) * frameBytes));
    return data;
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
        if (!m_source)
            openInput(m_inputFormat);
    });
}

QtMediaPlayer::~QtMediaPlayer()
{
    stopPlayback();
    closeInput();
}

void QtMediaPlayer::Open()
{
    stopPlayback();
    m_capturing = false;
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(m_fileName).constData(), SFM_READ, &info);
    if (!file)
        throw Failure(QStringLiteral("Не могу открыть файл ") + m_fileName);
    sf_close(file);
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
    m_recorded.clear();
    m_fileFrames = 0;
    m_mode = Mode::NotReady;
}

void QtMediaPlayer::StartRecording()
{
    if (m_mode == Mode::NotReady)
        throw Failure(QStringLiteral("Файл для записи не открыт"));
    stopPlayback();
    if (!inputRunning() || m_inputFormat != m_fileFormat)
        openInput(m_fileFormat);
    const QString problem = inputProblem(m_fileFormat);
    if (!problem.isEmpty())
        throw Failure(problem);
    // Sound that waited in the stream was captured before this moment.
    m_sourceDevice->readAll();
    m_recorded.clear();
    m_capturing = true;
    m_mode = Mode::Recording;
}

void QtMediaPlayer::Stop()
{
    if (m_mode == Mode::Recording) {
        readInput();
        m_capturing = false;
    }
    stopPlayback();
    if (m_mode != Mode::NotReady)
        m_mode = Mode::Stopped;
}

void QtMediaPlayer::Save()
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Failure(QStringLiteral("Не могу сохранить запись в файл ") + m_fileName);
    const QByteArray data = m_fileFormat.bits == 24 ? Packed24(m_recorded) : m_recorded;
    const qint64 written =
        file.write(CanonicalWavHeader(m_fileFormat, quint32(data.size())) + data);
    if (written != 44 + data.size() || !file.flush())
        throw Failure(QStringLiteral("Не могу сохранить запись в файл ") + m_fileName);
    m_fileFrames =
        m_fileFormat.bytesPerFrame() > 0 ? data.size() / m_fileFormat.bytesPerFrame() : 0;
    m_recorded.clear();
}

void QtMediaPlayer::Play()
{
    if (m_mode == Mode::NotReady)
        throw Failure(QStringLiteral("Файл для проигрывания не открыт"));
    stopPlayback();
    QAudioFormat format;
    m_playData = ReadForPlayback(m_fileName, format);
    m_playBuffer.setData(m_playData);
    m_playBuffer.open(QIODevice::ReadOnly);
    m_sink = std::make_unique<QAudioSink>(m_devices.defaultAudioOutput(), format);
    connect(m_sink.get(), &QAudioSink::stateChanged, this, &QtMediaPlayer::playbackStateChanged);
    m_mode = Mode::Playing;
    m_sink->start(&m_playBuffer);
}

qint64 QtMediaPlayer::lengthMs() const
{
    return m_fileFormat.rate > 0 ? m_fileFrames * 1000 / m_fileFormat.rate : 0;
}

void QtMediaPlayer::PrepareRecording(const WavFormat &format)
{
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
    m_inputFormat = format;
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
    m_sourceDevice = nullptr;
    m_source.reset();
}

void QtMediaPlayer::readInput()
{
    if (!m_sourceDevice)
        return;
    const QByteArray data = m_sourceDevice->readAll();
    if (m_capturing)
        m_recorded += data;
}

void QtMediaPlayer::defaultInputChanged()
{
    if (m_devices.defaultAudioInput().id() == m_inputDeviceId && inputRunning())
        return;
    readInput();
    openInput(m_inputFormat);
}

void QtMediaPlayer::stopPlayback()
{
    if (!m_sink)
        return;
    m_sink->disconnect(this);
    m_sink->stop();
    m_sink.reset();
    m_playBuffer.close();
    if (m_mode == Mode::Playing)
        m_mode = Mode::Stopped;
}

void QtMediaPlayer::playbackStateChanged()
{
    if (!m_sink || m_sink->state() == QAudio::ActiveState)
        return;
    const bool ended =
        m_sink->state() == QAudio::IdleState || m_sink->state() == QAudio::StoppedState;
    if (!ended)
        return;
    // The sink is still inside its own signal: release it afterwards.
    QTimer::singleShot(0, this, [this] {
        if (m_sink && m_sink->state() != QAudio::ActiveState)
            stopPlayback();
    });
    Q_EMIT playbackFinished();
}

QString QtMediaPlayer::inputProblem(const WavFormat &format) const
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
