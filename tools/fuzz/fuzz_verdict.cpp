// Any bytes as the verdict kept beside a take, after a stamp that matches the
// take or not: the reader gives nothing or a verdict that, kept again, reads
// back the same.
#include "FuzzInput.h"
#include "StoredVerdict.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

using namespace lexivo;

namespace
{

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray FirstLine(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readLine() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    const QString take = folder.filePath(QStringLiteral("кот.wav"));
    static const bool made =
        Write(take, "RIFF") && StoredVerdict{QStringLiteral("ok"), QString()}.write(take).isEmpty();
    if (!made)
        std::abort();
    static const QByteArray stamp = FirstLine(StoredVerdict::PathFor(take));
    // An odd first byte: the stamp of the take, so that the rest is read.
    const QByteArray bytes = FuzzInput::Bytes(data, size);
    const bool stamped = !bytes.isEmpty() && (bytes.front() & 1);
    if (!Write(StoredVerdict::PathFor(take), stamped ? stamp + bytes.mid(1) : bytes))
        std::abort();
    const std::optional<StoredVerdict> read = StoredVerdict::Read(take);
    if (!read)
        return 0;
    if (read->verdict.isEmpty() || read->verdict.contains(QLatin1Char('\n')) ||
        !read->write(take).isEmpty())
        std::abort();
    const std::optional<StoredVerdict> again = StoredVerdict::Read(take);
    if (!again || again->verdict != read->verdict || again->problem != read->problem)
        std::abort();
    return 0;
}
