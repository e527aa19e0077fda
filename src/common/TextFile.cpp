#include "TextFile.h"

#include <QFile>

#include <exception>

TextFile TextFile::Read(const QString &path, TextEncoding encoding)
{
    TextFile result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error =
            QStringLiteral("Не удалось открыть файл %1: %2").arg(path, file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error =
            QStringLiteral("Не удалось прочитать файл %1: %2").arg(path, file.errorString());
        return result;
    }
    try {
        result.text = TextEncodings::Decode(bytes, encoding);
    } catch (const std::exception &error) {
        result.error = QStringLiteral("Не удалось прочитать файл %1: %2")
                           .arg(path, QString::fromUtf8(error.what()));
    }
    return result;
}
