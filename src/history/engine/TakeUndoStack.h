#pragma once

#include "TakeStore.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace lexivo
{

// The take changes of a session, each undone and redone through the history:
// a re-take, a delete, a delete of all takes. Undoing a change brings back
// the versions it made and sends what replaced them into the history, so a
// change undone can be redone as often as wanted.
class TakeUndoStack : public TakeStore
{
public:
    bool store(const QString &takePath, const QString &newTake, const QString &captureFolder,
               QString *error) override;
    // Moves the takes of `words` into the history as one change; the words
    // done before a failure still form a change that can be undone.
    bool remove(const QString &takesFolder, const QStringList &words, QString *error);
    // Pushes a change made elsewhere: each word's take was replaced, its
    // earlier one kept as the version named (empty: the word had none).
    void push(const QString &takesFolder, const QList<QPair<QString, QString>> &replaced);

    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    bool undo(QString *error);
    bool redo(QString *error);

private:
    // Each word with the version to bring back; empty: the word's take goes.
    struct Change {
        QString folder;
        QList<QPair<QString, QString>> words;
    };
    // Applies `change`, taking each word out of it as it is done, and puts
    // the change that reverses what was done into `inverse`. On a failure
    // `change` holds the words not done and `error` names the word.
    static bool Apply(Change &change, Change *inverse, QString *error);
    bool move(QList<Change> &from, QList<Change> &to, QString *error);

    QList<Change> m_undo;
    QList<Change> m_redo;
};

} // namespace lexivo
