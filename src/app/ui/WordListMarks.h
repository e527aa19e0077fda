#pragma once

#include <QIcon>
#include <QIdentityProxyModel>

namespace lexivo
{

class RecordedWords;
class RecordingSession;

// The session's word list as the window shows it: a check beside a word whose
// take is in the takes folder, a warning with a tooltip for a take the check
// found wanting. Also tells how many are recorded and where the list goes next.
class WordListMarks : public QIdentityProxyModel
{
    Q_OBJECT
public:
    // Each word gives the marks it shows under this role, as Mark flags.
    static constexpr int MarkRole = Qt::UserRole + 1;
    enum Mark { Recorded = 1, Problem = 2 };
    // The size of the marks beside a word, for the view's icon size.
    static QSize IconSize();

    explicit WordListMarks(RecordingSession &session, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;

    // The takes folder was read again, or another folder chosen.
    void setTakes(const QString &folder, const QStringList &takeNames);
    // The list's words or the takes' problems changed.
    void remark();

    bool skipRecorded() const { return m_skipRecorded; }
    void setSkipRecorded(bool skip) { m_skipRecorded = skip; }

    // The next word without a take after the current one, wrapping once; -1 when none.
    int nextUnrecorded() const;
    // Where the list moves after a stored take: the next word, or with
    // skipRecorded the next word without a take. -1 at the end of the list.
    int advancePosition() const;

    QString progressText() const { return m_progress; }
    const RecordedWords &recordedWords() const;

Q_SIGNALS:
    // "Записано N из M", whenever it changes.
    void progressChanged(const QString &text);

private:
    int marksOf(const QString &word) const;

    RecordingSession &m_session;
    bool m_skipRecorded = false;
    QString m_progress;
    QIcon m_icons[4];
};

} // namespace lexivo
