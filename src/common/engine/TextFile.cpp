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

std::optional<TextFile> TextFile::Open(UserDialogs &dialogs, QWidget *parent, const QString &title,
                                       TextEncoding &encoding)
{
    FileDialogRequest request;
    request.title = title;
    request.withEncoding = true;
    request.encoding = encoding;
    request.closingEncoding = &encoding;
    const std::optional<FileChoice> choice = dialogs.openFile(parent, request);
    if (!choice)
        return std::nullopt;
    TextFile file = Read(choice->path, choice->encoding);
    if (file.ok())
        file.offerDetectedEncoding(dialogs, parent, encoding);
    if (!file.ok()) {
        dialogs.message(parent, file.error);
        return std::nullopt;
    }
    return file;
}

std::optional<TextEncoding> TextFile::DetectEncoding(const QString &path)
{
    constexpr qint64 Sample = 1 << 20;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(Sample);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return TextEncodings::Detect(bytes);
}

void TextFile::offerDetectedEncoding(UserDialogs &dialogs, QWidget *parent, TextEncoding &encoding)
{
    // A wrong encoding would go unnoticed until a take is stored under a garbled word.
    if (!text.contains(QChar::ReplacementCharacter))
        return;
    const std::optional<TextEncoding> detected = DetectEncoding(path);
    if (!detected || *detected == encoding)
        return;
    const QString question =
        QStringLiteral("В файле %1 есть знаки, которые не читаются в кодировке %2: "
                       "они заменены на «\uFFFD». Похоже, файл записан в кодировке %3. "
                       "Открыть его в ней?")
            .arg(path, TextEncodings::Caption(encoding), TextEncodings::Caption(*detected));
    const QString button = QStringLiteral("Открыть в %1").arg(TextEncodings::Caption(*detected));
    if (dialogs.choose(parent, question, {button, QStringLiteral("Оставить как есть")}) != 0)
        return;
    *this = Read(path, *detected);
    encoding = *detected;
}

} // namespace lexivo
