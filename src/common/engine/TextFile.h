#pragma once

#include "TextEncoding.h"
#include "UserDialogs.h"

#include <QString>

#include <optional>

namespace lexivo
{

// A whole text file decoded in one of the six encodings.
struct TextFile {
    QString path;
    QString text;
    QString error; // a message for the user; empty when the file was read

    bool ok() const { return error.isEmpty(); }

    // Reads and decodes the file; on failure `error` says which file and why.
    static TextFile Read(const QString &path, TextEncoding encoding);
    // Reads it in the detected encoding when the user takes the offer.
    void offerDetectedEncoding(UserDialogs &dialogs, QWidget *parent, TextEncoding &encoding);

    // The encoding the file's first megabyte most likely is in; nothing when
    // it cannot be read.
    static std::optional<TextEncoding> DetectEncoding(const QString &path);

    // Asks for a file with the encoding choice, preselecting `encoding` and
    // keeping the choice made there (also on cancel), and reads it. When the
    // chosen encoding cannot read some of its bytes, offers the detected one.
    // Nothing when the user cancels or the file cannot be read; the user has
    // been told why.
    static std::optional<TextFile> Open(UserDialogs &dialogs, QWidget *parent, const QString &title,
                                        TextEncoding &encoding);
};

} // namespace lexivo
