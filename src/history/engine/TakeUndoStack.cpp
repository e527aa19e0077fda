/*
 * Keeps two stacks of changes, each a folder with pairs of word and version id. A new change goes
 * on the undo stack and empties the redo stack. Undo and redo are one operation with the stacks
 * swapped: Apply() has the history retire or restore each word, and the ids it gets back form the
 * change pushed on the other stack.
 */
#include "TakeUndoStack.h"

#include "TakeHistory.h"
#include "TakeNames.h"

#include <QFileInfo>

#include <algorithm>

namespace lexivo
{

bool TakeUndoStack::store(const QString &takePath, const QString &newTake,
                          const QString &captureFolder, QString *error)
{
    const QString folder = QFileInfo(takePath).absolutePath();
    const QString word = TakeNames::WordOf(takePath);
    QString versionId;
    // A failed store leaves both stacks untouched. A first take gives an empty versionId, which
    // undo later reads as "retire the take".
    if (!TakeHistory(folder).store(word, newTake, captureFolder, &versionId, error))
        return false;
    push(folder, {{word, versionId}});
    return true;
}

bool TakeUndoStack::remove(const QString &takesFolder, const QStringList &words, QString *error)
{
    TakeHistory history(takesFolder);
    Change change{takesFolder, {}};
    bool ok = true;
    for (const QString &word : words) {
        QString versionId;
        ok = history.retire(word, &versionId, error);
        if (!ok)
            break;
        change.words.append({word, versionId});
    }
    // If the third of five words fails, the first two still form a change. If the first fails,
    // nothing was changed and the redo stack is kept.
    if (!change.words.isEmpty()) {
        m_undo.append(change);
        m_redo.clear();
    }
    return ok;
}

void TakeUndoStack::push(const QString &takesFolder, const QList<QPair<QString, QString>> &replaced)
{
    m_undo.append({takesFolder, replaced});
    m_redo.clear();
}

bool TakeUndoStack::Apply(Change &change, Change *inverse, QString *error)
{
    TakeHistory history(change.folder);
    inverse->folder = change.folder;
    inverse->words.clear();
    // Backwards, so that a word changed twice in one change ends as it began.
    while (!change.words.isEmpty()) {
        // These names refer into the last element of the list, so they must not be used after
        // removeLast() below.
        const auto &[word, version] = change.words.constLast();
        QString made;
        const bool ok = version.isEmpty() ? history.retire(word, &made, error)
                                          : history.restore(word, version, &made, error);
        if (!ok) {
            *error = QStringLiteral("Не могу изменить запись слова \"%1\":\n%2").arg(word, *error);
            return false;
        }
        inverse->words.prepend({word, made});
        change.words.removeLast();
    }
    return true;
}

// A change that fails halfway keeps the words not yet done in its place, and
// the words done go to the other stack, so that both parts stay reachable.
bool TakeUndoStack::move(QList<Change> &from, QList<Change> &to, QString *error)
{
    // With nothing to move the result is false and `error` is left as it was; canUndo() and
    // canRedo() tell this case from a failure.
    if (from.isEmpty())
        return false;
    Change inverse;
    const bool ok = Apply(from.last(), &inverse, error);
    // Apply() works from the back: with words a, b and c and a failure on b, c goes to the other
    // stack while a and b stay here for another try.
    if (from.constLast().words.isEmpty())
        from.removeLast();
    if (!inverse.words.isEmpty())
        to.append(inverse);
    return ok;
}

bool TakeUndoStack::undo(QString *error)
{
    return move(m_undo, m_redo, error);
}

bool TakeUndoStack::redo(QString *error)
{
    return move(m_redo, m_undo, error);
}

} // namespace lexivo
