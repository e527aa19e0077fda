#pragma once

#include "TextEncoding.h"

#include <QString>

// A whole text file decoded in one of the six encodings.
struct TextFile {
    QString text;
    QString error; // a message for the user; empty when the file was read

    bool ok() const { return error.isEmpty(); }

    // Reads and decodes the file; on failure `error` says which file and why.
    static TextFile Read(const QString &path, TextEncoding encoding);
};
