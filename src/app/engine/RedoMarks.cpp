/*
 * Keeps the set of marked words in memory in step with a text file in the takes folder. A change
 * reads the file again, edits a copy of the set, writes that copy whole and only then adopts it,
 * so m_words stays what was last read or written. isMarked() and count() answer from memory alone,
 * so load() has to come before them.
 */
#include "RedoMarks.h"

#include "SharedHelpers.h"
#include "WholeFileWrite.h"

#include <QFile>

#include <algorithm>

namespace lexivo
{

RedoMarks::RedoMarks(QString takesFolder) : m_folder(std::move(takesFolder)) {}

QString RedoMarks::PathIn(const QString &takesFolder)
{
    return JoinPath(takesFolder, QStringLiteral(".lexivo.redo"));
}

bool RedoMarks::load(QString *error)
{
    QFile file(PathIn(m_folder));
    if (!file.exists()) {
        m_words.clear();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Не могу прочитать отметки %1: %2")
                     .arg(file.fileName(), file.errorString());
        return false;
    }
    // Gathered apart from m_words, which is replaced only once the file has been read.
    QSet<QString> words;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Files of earlier versions carry a stamp of the take after a tab.
        const QString word = line.section(QLatin1Char('\t'), 0, 0);
        // The newline that ends the file leaves an empty last piece, which is no word.
        if (!word.isEmpty())
            words.insert(word);
    }
    m_words = std::move(words);
    return true;
}

// Read again first: the session clears marks while a review is open.
bool RedoMarks::toggle(const QString &word, QString *error)
{
    if (!load(error))
        return false;
    QSet<QString> words = m_words;
    // remove() tells whether the word was there, so a word not yet marked goes on to insert().
    if (!words.remove(word))
        words.insert(word);
    if (!save(words, error))
        return false;
    m_words = std::move(words);
    return true;
}

bool RedoMarks::unmark(const QString &word, QString *error)
{
    if (!load(error))
        return false;
    // toggle() would mark an unmarked word, so it is reached only for a marked one; otherwise
    // nothing is written.
    return !isMarked(word) || toggle(word, error);
}

// Sorted, so that the same marks give the same file.
bool RedoMarks::save(const QSet<QString> &words, QString *error) const
{
    QStringList sorted(words.cbegin(), words.cend());
    std::sort(sorted.begin(), sorted.end());
    QByteArray text;
    for (const QString &word : std::as_const(sorted))
        text += (word + QLatin1Char('\n')).toUtf8();
    QString reason;
    if (WriteWholeFile(PathIn(m_folder), text, &reason))
        return true;
    *error = QStringLiteral("Не могу сохранить отметки %1: %2").arg(PathIn(m_folder), reason);
    return false;
}

} // namespace lexivo
