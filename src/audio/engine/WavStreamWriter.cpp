/*
 * Streams sound into a WAV file behind a header whose sizes are corrected as the file grows.
 * open() writes the header and starts a flushing thread; append() adds data and, once an
 * interval's worth has gathered, has writeSizes() patch the header and ask that thread for a
 * flush. A failure while writing is remembered and makes later calls on the open file fail.
 * Between calls the file position must stand at the end of the data, since append() writes
 * wherever it is.
 */
#include "WavStreamWriter.h"

#include <QtEndian>

#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexivo
{

namespace
{

constexpr qint64 HeaderBytes = 44;
// Keeps the RIFF size from wrapping: 4294967251 + 36 still fits in 32 bits.
constexpr qint64 LargestData = std::numeric_limits<quint32>::max() - HeaderBytes;

bool WriteLe32At(QFile &file, qint64 offset, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return file.seek(offset) && file.write(bytes, 4) == 4;
}

bool WriteSizeFields(QFile &file, qint64 dataBytes)
{
    const auto data = quint32(std::min(dataBytes, LargestData));
    return WriteLe32At(file, 4, 36 + data) && WriteLe32At(file, 40, data);
}

} // namespace

// Flushes the file to the disk on a thread of its own whenever asked, through
// a descriptor of its own, so that the writer can close the file and go on
// while a flush still runs.
class WavStreamWriter::Syncer
{
public:
    explicit Syncer(int handle) : m_handle(handle) {}
    ~Syncer() { ::close(m_handle); }

    static std::shared_ptr<Syncer> start(int handle)
    {
        const int own = ::dup(handle);
        if (own < 0)
            return nullptr;
        auto syncer = std::make_shared<Syncer>(own);
        // The detached thread holds a shared_ptr of its own, so the descriptor is closed only when
        // both the writer and a running flush have let go of it.
        std::thread([syncer] { syncer->run(); }).detach();
        return syncer;
    }

    void request()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_wanted = true;
        }
        m_wake.notify_one();
    }
    void stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
    }
    bool failed() const { return m_failed; }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_wanted || m_stopping; });
            // Tested before the request, so a flush that is asked for but not yet begun is dropped
            // on stopping.
            if (m_stopping)
                return;
            // Cleared before the flush: a request made while it runs causes one more, and several
            // such requests merge into one.
            m_wanted = false;
            // With the lock held during the flush, request() would make the caller wait for the
            // disk.
            lock.unlock();
            if (::fdatasync(m_handle) != 0)
                m_failed = true;
            lock.lock();
        }
    }

    const int m_handle;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_wanted = false;   // guarded by m_mutex
    bool m_stopping = false; // guarded by m_mutex
    std::atomic<bool> m_failed{false};
};

WavStreamWriter::~WavStreamWriter()
{
    if (isOpen())
        finish();
}

bool WavStreamWriter::open(const QString &path, const WavFormat &format)
{
    if (isOpen())
        finish();
    m_file.setFileName(path);
    m_dataBytes = 0;
    m_syncedBytes = 0;
    m_failed = false;
    const qint64 perSecond = qint64(format.rate) * format.bytesPerFrame();
    // 44100 Hz 16-bit mono gives 88200 * 0.25 = 22050 bytes between header updates.
    m_syncInterval = std::max<qint64>(1, qint64(perSecond * SyncSeconds));
    // Unbuffered: every block reaches the system at once, so a killed process
    // loses nothing that was appended.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    m_syncer = Syncer::start(m_file.handle());
    if (!m_syncer || m_file.write(CanonicalWavHeader(format, 0)) != HeaderBytes) {
        if (m_syncer)
            m_syncer->stop();
        m_syncer.reset();
        m_file.close();
        return false;
    }
    return true;
}

bool WavStreamWriter::append(const QByteArray &data)
{
    if (!isOpen() || m_failed)
        return false;
    if (m_file.write(data) != data.size()) {
        m_failed = true;
        return false;
    }
    m_dataBytes += data.size();
    if (m_dataBytes - m_syncedBytes >= m_syncInterval)
        return writeSizes();
    return true;
}

bool WavStreamWriter::dropTail(qint64 bytes)
{
    if (!isOpen() || m_failed)
        return false;
    m_dataBytes = std::max<qint64>(0, m_dataBytes - bytes);
    // Without this the next update would come late: with 30000 bytes synced and 10000 dropped,
    // counting goes on from 20000, not from 30000.
    m_syncedBytes = std::min(m_syncedBytes, m_dataBytes);
    if (!m_file.resize(HeaderBytes + m_dataBytes) || !m_file.seek(HeaderBytes + m_dataBytes))
        m_failed = true;
    return !m_failed;
}

bool WavStreamWriter::writeSizes()
{
    // Patching the header moves the file position, so it has to return to the end or the next
    // append() would overwrite the start of the sound.
    const bool written =
        WriteSizeFields(m_file, m_dataBytes) && m_file.seek(HeaderBytes + m_dataBytes);
    m_syncedBytes = m_dataBytes;
    // The flush requested below runs later, so its failure is noticed at a following writeSizes()
    // or in finish().
    m_failed = m_failed || !written || m_syncer->failed();
    m_syncer->request();
    return !m_failed;
}

bool WavStreamWriter::finish()
{
    if (!isOpen())
        return false;
    m_failed = m_failed || m_syncer->failed();
    m_syncer->stop();
    m_syncer.reset();
    // After a failure the header keeps the sizes it last got, and the file is still closed.
    const bool ok = !m_failed && WriteSizeFields(m_file, m_dataBytes);
    m_file.close();
    return ok;
}

bool WavStreamWriter::repair(const QString &path)
{
    // A link is not followed: what it points to is not the recording's to change.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat status {
    };
    if (descriptor < 0)
        return false;
    QFile file;
    // The checks use the open descriptor, not the path, so they concern the very file that gets
    // changed. QFile owns the descriptor only once its open succeeds; until then it is closed by
    // hand.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        !file.open(descriptor, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    const QByteArray header = file.read(HeaderBytes);
    if (header.size() < HeaderBytes || !header.startsWith("RIFF") ||
        header.mid(8, 8) != "WAVEfmt " || header.mid(36, 4) != "data" ||
        qFromLittleEndian<quint16>(header.constData() + 20) != 1)
        return false;
    const int channels = qFromLittleEndian<quint16>(header.constData() + 22);
    const int bits = qFromLittleEndian<quint16>(header.constData() + 34);
    const qint64 frameBytes = qint64(channels) * (bits / 8);
    // No channels, or fewer than 8 bits, would make the division below one by zero.
    if (frameBytes <= 0)
        return false;
    // Rounds down to whole frames: 1051 bytes of 16-bit stereo hold 1007 after the header, so 1004
    // are kept and the file is cut to 1048.
    const qint64 dataBytes = (file.size() - HeaderBytes) / frameBytes * frameBytes;
    return WriteSizeFields(file, dataBytes) && file.resize(HeaderBytes + dataBytes);
}

} // namespace lexivo
