/*
 * Loads a file whole and decodes it, putting a failure into `error` instead of throwing. Open runs
 * the dialog, hands its choice to Read and shows the error itself, so its caller gets a decoded
 * file or nothing.
 */
#include "TextFile.h"

#include <QFile>

#include <exception>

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
    // readAll has no failure result of its own: an empty array may be an empty file or a failed
    // read, so the device's error decides.
    if (file.error() != QFileDevice::NoError) {
        result.error =
            QStringLiteral("Не удалось прочитать файл %1: %2").arg(path, file.errorString());
        return result;
    }
    try {
        result.text = TextEncodings::Decode(bytes, encoding);
    } catch (const std::exception &error) {
        // Decode threw before the assignment, so `text` is still empty here.
        result.error = QStringLiteral("Не удалось прочитать файл %1: %2")
                           .arg(path, QString::fromUtf8(error.what()));
    }
    return result;
}

std::optional<TextFile> TextFile::Open(UserDialogs &dialogs, QWidget *parent, const QString &title,
                                       TextEncoding &encoding)
{
    FileDialogRequest request;
    request.title = title;
    request.withEncoding = true;
    request.encoding = encoding;
    // `request.encoding` is only a copy; this pointer carries the choice back to the caller's
    // variable.
    request.closingEncoding = &encoding;
    const std::optional<FileChoice> choice = dialogs.openFile(parent, request);
    if (!choice)
        return std::nullopt;
    TextFile file = Read(choice->path, choice->encoding);
    if (!file.ok()) {
        dialogs.message(parent, file.error);
        return std::nullopt;
    }
    return file;
}
