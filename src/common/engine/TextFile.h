#pragma once

#include "TextEncoding.h"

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

    // The encoding the file's first megabyte most likely is in; nothing when
    // it cannot be read.
    static std::optional<TextEncoding> DetectEncoding(const QString &path);
};

} // namespace lexivo
