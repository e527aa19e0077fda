/*
 * Answers which words have takes from a set of words built out of take file names, and keeps a
 * table of problems that is written back to the takes folder. setTakes() has to run first and
 * again whenever the listing changes, since the queries look only at memory.
 */
#include "RecordedWords.h"

#include "TakeListing.h"
#include "TakeNames.h"
#include "TakeProblemsFile.h"

namespace lexivo
{

void RecordedWords::setTakes(const QString &folder, const QStringList &takeNames)
{
    // The file is read only on a change of folder; for the same folder the table in memory is the
    // current one.
    if (folder != m_folder)
        m_problems = TakeProblemsFile::Read(folder);
    m_folder = folder;
    m_words.clear();
    m_words.reserve(takeNames.size());
    for (const QString &name : takeNames) {
        const QString word = TakeNames::WordOf(name);
        if (!word.isEmpty())
            m_words.insert(word);
    }
    const qsizetype known = m_problems.size();
    for (auto problem = m_problems.begin(); problem != m_problems.end();) {
        if (m_words.contains(problem.key()))
            ++problem;
        else
            problem = m_problems.erase(problem);
    }
    // The marks of deleted takes go from the file too; a failure shows at the next mark.
    if (m_problems.size() != known)
        TakeProblemsFile::Write(m_folder, m_problems);
}

bool RecordedWords::isRecorded(const QString &word) const
{
    return m_words.contains(word);
}

int RecordedWords::countIn(const QStringList &words) const
{
    int count = 0;
    for (const QString &word : words)
        count += !word.isEmpty() && isRecorded(word) ? 1 : 0;
    return count;
}

int RecordedWords::CountWords(const QStringList &words)
{
    return int(words.size() - words.count(QString()));
}

int RecordedWords::nextUnrecorded(const QStringList &words, int current,
                                  const QSet<QString> &alsoTaken) const
{
    const int count = int(words.size());
    if (count == 0)
        return -1;
    // With nothing valid selected the search starts from the last row, so its first step lands on
    // row 0. With 5 words and current 3 the order is 4, 0, 1, 2, 3.
    const int start = current < 0 || current >= count ? count - 1 : current;
    for (int step = 1; step <= count; ++step) {
        const int position = (start + step) % count;
        const QString &word = words.at(position);
        if (!word.isEmpty() && !isRecorded(word) && !alsoTaken.contains(word))
            return position;
    }
    return -1;
}

QString RecordedWords::setProblem(const QString &word, const QString &text)
{
    // A word without a problem reads as empty text, so clearing it again writes no file.
    if (m_problems.value(word) == text)
        return QString();
    if (text.isEmpty())
        m_problems.remove(word);
    else
        m_problems.insert(word, text);
    return TakeProblemsFile::Write(m_folder, m_problems);
}

QString RecordedWords::ProgressText(int recorded, int total)
{
    return QStringLiteral("Записано %1 из %2").arg(recorded).arg(total);
}

} // namespace lexivo
