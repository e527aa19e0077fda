#pragma once

#include "TextEncoding.h"

#include <QStringList>

#include <optional>

namespace lexivo
{

class ProgramSettings;

// The word list that the next start reopens: the file it came from, with its
// encoding and a digest that tells a changed file, or a copy of a list that no
// file holds (from the editor, or cleared), kept beside the settings in UTF-8.
class ListSession
{
public:
    explicit ListSession(ProgramSettings &settings);

    // The remembered list, when there is one and its file is as it was. A file
    // that is gone or changed is forgotten, and `note` says so for the status bar.
    std::optional<QStringList> resume(QString *note);
    // A list opened from a file.
    void rememberFile(const QString &path);
    // A list that no file holds; it is written out by keep().
    void rememberLines() { m_ofNoFile = true; }
    // The takes folder that was in use with the remembered list, when it is
    // still there; a folder that is gone is forgotten, and `note` says so,
    // naming the folder that stays in use.
    std::optional<QString> resumeTakesFolder(QString *note);
    // Before the settings are written: the row, the takes folder, and the copy
    // of a list of no file.
    bool keep(const QStringList &lines, int row, QString *error);

    // The encoding that lists are opened in, as the open dialog last left it.
    TextEncoding &encoding() { return m_encoding; }
    // The syllables that a first start shows.
    static QStringList BuiltIn();

private:
    ProgramSettings &m_settings;
    TextEncoding m_encoding = TextEncoding::Utf8;
    bool m_ofNoFile = false;
};

} // namespace lexivo
