#pragma once

#include "TextEncoding.h"
#include "UserDialogs.h"

#include <QString>

#include <optional>

// A whole text file decoded in one of the six encodings.
struct TextFile {
    QString path;
    QString text;
    QString error; // a message for the user; empty when the file was read

    bool ok() const { return error.isEmpty(); }

    // Reads and decodes the file; on failure `error` says which file and why.
    static TextFile Read(const QString &path, TextEncoding encoding);

    // Asks for a file with the encoding choice, preselecting `encoding` and
    // keeping the choice made there (also on cancel), and reads it. Nothing when
    // the user cancels or the file cannot be read; the user has been told why.
    static std::optional<TextFile> Open(UserDialogs &dialogs, QWidget *parent, const QString &title,
                                        TextEncoding &encoding);
};
