/*
 * Adds the undo and redo commands for take changes to a menu, asks the session at the moment of
 * each trigger whether it is idle, and shows the panel's failures as messages.
 */
#include "TakeUndoKeys.h"

#include "RecordingSession.h"
#include "RecordingsPanel.h"
#include "UserDialogs.h"

#include <QAction>
#include <QMenu>

namespace lexivo
{

TakeUndoKeys::TakeUndoKeys(QMenu *menu, RecordingsPanel &panel, const RecordingSession &session,
                           UserDialogs &dialogs)
    : QObject(menu)
{
    menu->addSeparator();
    QAction *undo = menu->addAction(QStringLiteral("Отменить изменение записи"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction *redo = menu->addAction(QStringLiteral("Повторить изменение записи"));
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    // A take is not moved under a recording that is about to be stored.
    const auto idle = [&session] { return !session.isBusy(); };
    // The panel is the context object, so the connection ends with it. The session is held by
    // reference and must outlive any trigger of the action.
    connect(undo, &QAction::triggered, &panel, [&panel, idle] {
        if (idle())
            panel.undoTakeChange();
    });
    connect(redo, &QAction::triggered, &panel, [&panel, idle] {
        if (idle())
            panel.redoTakeChange();
    });
    connect(&panel, &RecordingsPanel::takeChangeFailed, menu,
            [&dialogs](const QString &error) { dialogs.message(nullptr, error); });
}

} // namespace lexivo
