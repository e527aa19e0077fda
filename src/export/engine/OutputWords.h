#pragma once

#include <QString>
#include <QStringList>

namespace lexivo
{

// One output name per take, none given twice: two takes whose words are the
// same ("x.WAV" and "x.wav" both give "x") would otherwise write one file, or
// two index lines or rows that cannot be told apart. The first keeps its word;
// a later one gets the word followed by " (2)", " (3)" and so on, skipping
// every word that another take gives by itself.
class OutputWords
{
public:
    // `sensitivity`: whether words that differ only in case count as different;
    // files may land on a file system that ignores case, index words and rows do not.
    explicit OutputWords(Qt::CaseSensitivity sensitivity) : m_sensitivity(sensitivity) {}

    static QStringList Unique(const QStringList &takeNames, Qt::CaseSensitivity sensitivity);

    // The output word of take number `index`; worked out again whenever the
    // list differs from the one seen last.
    const QString &at(const QStringList &takeNames, int index);
    // For the run's summary: the takes of the list seen last whose output was
    // renamed, as "x.wav" → "x (2)<extension>"; empty when none was.
    QString renamedNote(const QString &extension) const;

private:
    Qt::CaseSensitivity m_sensitivity;
    QStringList m_takeNames;
    QStringList m_words;
};

} // namespace lexivo
