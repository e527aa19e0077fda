#pragma once

#include <QObject>

class QKeyEvent;
class QMainWindow;

namespace lexivo
{

// Keeps the main window's menu shortcuts working wherever its focus is. Text
// fields, lists and trees claim some keys for their own editing (Ctrl+U clears
// a line, Ctrl+E goes to its end); in this window a menu's shortcut wins over
// such a claim. The keys that edit text are the exception: in a text field,
// Ctrl+Del deletes a word, never the takes folder. An Alt chord opens a menu
// or does nothing; it never types into a field.
class MenuShortcutGuard : public QObject
{
    Q_OBJECT
public:
    explicit MenuShortcutGuard(QMainWindow *window);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isMenuShortcut(const QKeyEvent &key) const;

    QMainWindow *m_window;
};

} // namespace lexivo
