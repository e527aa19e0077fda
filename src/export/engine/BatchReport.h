#pragma once

#include <QString>
#include <QStringList>

namespace lexivo
{

// What went wrong in a batch run, turned into the one honest message that ends it.
class BatchReport
{
public:
    void clear() { *this = BatchReport(); }
    // A take (or step) that failed; the run went on.
    void addFailure(const QString &item, const QString &error);
    // Something the user must know although every take was processed.
    void addNote(const QString &note);
    // Why the run stopped before its end.
    void setFatal(const QString &reason) { m_fatal = reason; }

    int failureCount() const { return m_failureCount; }
    bool isFatal() const { return !m_fatal.isEmpty(); }
    bool isClean() const { return m_failureCount == 0 && m_notes.isEmpty() && !isFatal(); }

    // The success text when all went well; otherwise the count of failed takes out of
    // `total` and the first failure with its error text, the notes, the fatal reason.
    // Notes alone do not make a run one "с ошибками".
    QString finalMessage(const QString &successText, int total) const;

private:
    int m_failureCount = 0;
    QString m_firstFailure;
    QStringList m_notes;
    QString m_fatal;
};

} // namespace lexivo
