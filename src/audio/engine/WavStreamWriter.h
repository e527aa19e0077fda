#pragma once

#include "WavFile.h"

#include <QFile>
#include <QString>

#include <memory>

namespace lexivo
{

// Writes a PCM WAV file while its sound arrives, so that a recording never
// lives in memory and a crash leaves a file that holds nearly all of it. Every
// block reaches the system at once (a killed program loses nothing written);
// every SyncSeconds of sound the header's sizes are brought up to date and a
// thread of the writer's own pushes the file to the disk (a machine that dies
// loses little more), since a flush can take tens of milliseconds that the
// caller's thread must not wait. repair() mends the sizes of a file whose
// writer died.
class WavStreamWriter
{
public:
    // How much sound may wait between two header updates: well under half a
    // second in every format.
    static constexpr double SyncSeconds = 0.25;

    WavStreamWriter() = default;
    WavStreamWriter(const WavStreamWriter &) = delete;
    WavStreamWriter &operator=(const WavStreamWriter &) = delete;
    ~WavStreamWriter();

    // Creates or truncates the file and writes a header for no sound yet.
    bool open(const QString &path, const WavFormat &format);
    bool isOpen() const { return m_file.isOpen(); }
    // Appends sample data laid out as the file stores it.
    bool append(const QByteArray &data);
    // Takes back the last bytes of sound appended, at most all of it.
    bool dropTail(qint64 bytes);
    // Writes the final sizes and closes the file.
    bool finish();
    qint64 dataBytes() const { return m_dataBytes; }
    QString fileName() const { return m_file.fileName(); }
    QString errorString() const { return m_file.errorString(); }

    // Sets the sizes of a 44-byte-header PCM WAV file from its length, cutting
    // a partial frame. False when the file is not such a file.
    static bool repair(const QString &path);

private:
    class Syncer;

    bool writeSizes();

    QFile m_file;
    qint64 m_dataBytes = 0;
    qint64 m_syncedBytes = 0;
    qint64 m_syncInterval = 0;
    bool m_failed = false;
    std::shared_ptr<Syncer> m_syncer;
};

} // namespace lexivo
