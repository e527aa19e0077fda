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

bool TakeUndoStack::Apply(const Change &change, Change *inverse, QString *error)
{
    TakeHistory history(change.folder);
    inverse->folder = change.folder;
    inverse->words.clear();
    // Backwards, so that a word changed twice in one change ends as it began.
    for (auto it = change.words.crbegin(); it != change.words.crend(); ++it) {
        QString made;
        const bool ok = it->second.isEmpty() ? history.retire(it->first, &made, error)
                                             : history.restore(it->first, it->second, &made, error);
        if (!ok)
            return false;
        inverse->words.prepend({it->first, made});
    }
    return true;
}

bool TakeUndoStack::move(QList<Change> &from, QList<Change> &to, QString *error)
{
    if (from.isEmpty())
        return false;
    Change inverse;
    const bool ok = Apply(from.takeLast(), &inverse, error);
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
