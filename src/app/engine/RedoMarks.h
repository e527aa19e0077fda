#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace lexivo
{

// The takes marked "to redo", kept with the takes folder in a small hidden
// file: one "word<TAB>stamp" line per mark, in UTF-8. The stamp is the size
// and modification time of the take when it was marked, so a mark ends by
// itself as soon as another take of the word is stored, whoever stores it.
class RedoMarks
{
public:
    explicit RedoMarks(QString takesFolder);

    static QString PathIn(const QString &takesFolder);

    // Reads the marks; a missing file is no marks. A mark whose word has had a
    // new take since is dropped; a mark whose take is gone stays, as the word
    // still wants a take. False with the path and the reason when the file
    // exists but cannot be read.
    bool load(QString *error);

    bool isMarked(const QString &word) const { return m_stamps.contains(word); }
    int count() const { return int(m_stamps.size()); }
    // Marks or unmarks the word's present take and writes the file at once;
    // on failure nothing changes and `error` says why.
    bool toggle(const QString &word, QString *error);

private:
    QString stampOf(const QString &word) const;
    bool save(const QHash<QString, QString> &stamps, QString *error) const;

    QString m_folder;
    QHash<QString, QString> m_stamps;
};

} // namespace lexivo
