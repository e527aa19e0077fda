#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>

#include <unistd.h>

namespace lexivo
{

namespace FuzzInput
{

inline QByteArray Bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Text both ways a file can bring it: as UTF-8 (invalid sequences replaced) and
// as raw UTF-16, which also yields lone and paired surrogates.
inline QString Utf8(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

inline QString Utf16(const QByteArray &bytes)
{
    return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
}

// The input written to a file of this process's own, for readers that take a path.
inline QString AsFile(const QByteArray &bytes, const char *suffix)
{
    const QString path = QDir::temp().filePath(
        QStringLiteral("lexivo-fuzz-%1%2").arg(getpid()).arg(QString::fromLatin1(suffix)));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

} // namespace FuzzInput

} // namespace lexivo
