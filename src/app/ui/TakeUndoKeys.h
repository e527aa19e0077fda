#pragma once

#include <QObject>

class QMenu;

namespace lexivo
{

class RecordingsPanel;
class RecordingSession;
class UserDialogs;

// Ctrl+Z and Ctrl+Shift+Z of the main window: undo and redo of take changes
// (a re-take, a delete, a delete of all). They are menu commands, so a text
// field with the focus keeps the two keys for its own undo (the menu shortcut
// guard hands editing keys to text fields); anywhere else they change takes,
// unless the session is busy with a take or a sitting.
class TakeUndoKeys : public QObject
{
    Q_OBJECT
public:
    TakeUndoKeys(QMenu *menu, RecordingsPanel &panel, const RecordingSession &session,
                 UserDialogs &dialogs);
};

} // namespace lexivo
