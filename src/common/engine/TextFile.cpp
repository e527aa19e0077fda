/*
 * Reads a file whole, or just its beginning when only the encoding is wanted, and leaves the work
 * on the bytes to TextEncodings.
 */
#include "TextFile.h"

#include <QFile>

#include <optional>

namespace lexivo
{

TextFile TextFile::Read(const QString &path, TextEncoding encoding)
{
    TextFile result;
    result.path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error =
            QStringLiteral("Не удалось открыть файл %1: %2").arg(path, file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    // readAll gives whatever arrived before a failure, so without this check part of a file would
    // pass for the whole.
    if (file.error() != QFileDevice::NoError) {
        result.error =
            QStringLiteral("Не удалось прочитать файл %1: %2").arg(path, file.errorString());
        return result;
    }
    QString problem;
    const std::optional<QString> text = TextEncodings::Decode(bytes, encoding, &problem);
    if (text)
        result.text = *text;
    else
        result.error = QStringLiteral("Не удалось прочитать файл %1: %2").arg(path, problem);
    return result;
}

std::optional<TextEncoding> TextFile::DetectEncoding(const QString &path)
{
    // 1 << 20 is 1,048,576 bytes. The cut can fall inside a UTF-8 character; strict validation
    // then fails, and ICU's detector decides.
    constexpr qint64 Sample = 1 << 20;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(Sample);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return TextEncodings::Detect(bytes);
}

} // namespace lexivo
