/*
 * Takes the user from a file dialog to a decoded text file. The file is read in the encoding
 * chosen in the dialog; if replacement characters show up, a different detected encoding is
 * offered and the file read a second time. The caller's `encoding` is shared by these steps and
 * follows the choice made in them.
 */
#include "TextFileDialog.h"

#include "UserDialogs.h"

namespace lexivo
{

namespace
{

// Reads the file again in the detected encoding when the user takes the offer.
void OfferDetectedEncoding(TextFile &file, UserDialogs &dialogs, QWidget *parent,
                           TextEncoding &encoding)
{
    // A wrong encoding would go unnoticed until a take is stored under a garbled word.
    if (!file.text.contains(QChar::ReplacementCharacter))
        return;
    const std::optional<TextEncoding> detected = TextFile::DetectEncoding(file.path);
    // Without a different guess there is nothing better to offer, and U+FFFD may simply be part of
    // the text.
    if (!detected || *detected == encoding)
        return;
    const QString question =
        QStringLiteral("В файле %1 есть знаки, которые не читаются в кодировке %2: "
                       "они заменены на «\uFFFD». Похоже, файл записан в кодировке %3. "
                       "Открыть его в ней?")
            .arg(file.path, TextEncodings::Caption(encoding), TextEncodings::Caption(*detected));
    const QString button = QStringLiteral("Открыть в %1").arg(TextEncodings::Caption(*detected));
    if (dialogs.choose(parent, question, {button, QStringLiteral("Оставить как есть")}) != 0)
        return;
    file = TextFile::Read(file.path, *detected);
    encoding = *detected;
}

} // namespace

std::optional<TextFile> OpenTextFile(UserDialogs &dialogs, QWidget *parent, const QString &title,
                                     TextEncoding &encoding)
{
    FileDialogRequest request;
    request.title = title;
    request.withEncoding = true;
    request.encoding = encoding;
    // The start value is copied above, so the dialog may write its closing choice into the same
    // variable.
    request.closingEncoding = &encoding;
    const std::optional<FileChoice> choice = dialogs.openFile(parent, request);
    if (!choice)
        return std::nullopt;
    TextFile file = TextFile::Read(choice->path, choice->encoding);
    if (file.ok())
        OfferDetectedEncoding(file, dialogs, parent, encoding);
    // Checked after the offer, because the second read replaces `file` and can fail too.
    if (!file.ok()) {
        dialogs.message(parent, file.error);
        return std::nullopt;
    }
    return file;
}

} // namespace lexivo
