#pragma once

#include "RecordedWords.h"

#include <QIcon>
#include <QObject>

class QListWidget;

namespace lexivo
{

// The marks beside the words of the list: a check for a word whose take is in
// the takes folder, a warning with a tooltip for a take the check found
// wanting. Also tells how many are recorded and where the list goes next.
class WordListMarks : public QObject
{
    Q_OBJECT
public:
    // Each item keeps the marks it shows under this role, as Mark flags.
    static constexpr int MarkRole = Qt::UserRole + 1;
    enum Mark { Recorded = 1, Problem = 2 };

    explicit WordListMarks(QListWidget *list, QObject *parent = nullptr);

    // The takes folder was read again, or another folder chosen.
    void setTakes(const QString &folder, const QStringList &takeNames);
    // The list's items changed; the takes did not.
    void remark();

    // Empty text, or a message when the mark could not be kept beside the takes.
    QString markTakeProblem(const QString &word, const QString &text);

    bool skipRecorded() const { return m_skipRecorded; }
    void setSkipRecorded(bool skip) { m_skipRecorded = skip; }

    // The next word without a take after the selected one, wrapping once; -1 when none.
    int nextUnrecorded() const;
    // Where the list moves after a stored take: the next word, or with
    // skipRecorded the next word without a take. -1 at the end of the list.
    int advancePosition() const;

    QString progressText() const { return m_progress; }
    const RecordedWords &recordedWords() const { return m_words; }

Q_SIGNALS:
    // "Записано N из M", whenever it changes.
    void progressChanged(const QString &text);

private:
    QStringList listWords() const;

    QListWidget *m_list;
    RecordedWords m_words;
    bool m_skipRecorded = false;
    QString m_progress;
    QIcon m_icons[4];
};

} // namespace lexivo
