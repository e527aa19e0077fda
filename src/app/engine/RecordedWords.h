#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace lexivo
{

// Which words of the list have a take in the takes folder, which takes the
// check found wanting, and where the next word still to record is. A word has
// a take when the folder lists "<word>.wav", the extension in any case, as the
// recordings panel lists takes.
class RecordedWords
{
public:
    // The takes of a folder, as the panel lists them, with the problems kept
    // beside them. Problems are kept only for takes still listed.
    void setTakes(const QString &folder, const QStringList &takeNames);

    bool isRecorded(const QString &word) const;
    // Empty items name no take: they are neither counted nor landed on.
    int countIn(const QStringList &words) const;
    static int CountWords(const QStringList &words);

    // The first word without a take after `current`, going on from the top
    // once and ending with `current` itself; -1 when every word has a take.
    // `current` may be -1 (nothing selected). Words in `alsoTaken` count as
    // recorded: their takes are on their way.
    int nextUnrecorded(const QStringList &words, int current,
                       const QSet<QString> &alsoTaken = {}) const;

    // A problem of the word's take, in words for the user; empty text forgets it.
    // Kept beside the takes; a message when that fails, otherwise empty text.
    QString setProblem(const QString &word, const QString &text);
    QString problemOf(const QString &word) const { return m_problems.value(word); }

    // "Записано N из M".
    static QString ProgressText(int recorded, int total);

private:
    QString m_folder;
    QSet<QString> m_words;
    QHash<QString, QString> m_problems;
};

} // namespace lexivo
