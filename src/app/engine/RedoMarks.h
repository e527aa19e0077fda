#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace lexivo
{

// The words whose takes are marked "to redo", kept with the takes folder in a
// small hidden file, one word a line, in UTF-8, written whole at each change.
// A mark ends when a new take of its word is stored (the session clears it),
// not when the take file changes otherwise: a re-clean, a loudness step or an
// undo leaves the word as badly spoken as it was.
class RedoMarks
{
public:
    explicit RedoMarks(QString takesFolder);

    static QString PathIn(const QString &takesFolder);

    // Reads the marks; a missing file is no marks. False with the path and
    // the reason when the file exists but cannot be read: the marks known stay.
    bool load(QString *error);

    bool isMarked(const QString &word) const { return m_words.contains(word); }
    int count() const { return int(m_words.size()); }
    // Marks or unmarks the word, in the file as it is now, and writes it at
    // once; on failure the file stays and `error` says why.
    bool toggle(const QString &word, QString *error);
    // A word not marked leaves the file as it is.
    bool unmark(const QString &word, QString *error);

private:
    bool save(const QSet<QString> &words, QString *error) const;

    QString m_folder;
    QSet<QString> m_words;
};

} // namespace lexivo
