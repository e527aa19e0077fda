/*
 * Lets the window's menu shortcuts win over its controls: Qt first offers a key to the focused
 * widget as a ShortcutOverride, and this filter stops that offer when an enabled menu action has
 * the key.
 */
#include "MenuShortcutGuard.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

MenuShortcutGuard::MenuShortcutGuard(QMainWindow *window) : QObject(window), m_window(window)
{
    // Every control of the window, also those added later, asks the application first.
    QCoreApplication::instance()->installEventFilter(this);
}

bool MenuShortcutGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    const auto *widget = static_cast<QWidget *>(watched);
    // Widgets of other windows, dialogs included, keep their own handling of the key.
    if (widget->window() != m_window || !isMenuShortcut(*static_cast<QKeyEvent *>(event)))
        return false;
    // An ignored override leaves the key to the shortcut.
    event->ignore();
    return true;
}

// Reads the menus anew for each key, so added, disabled or reassigned actions count at once.
bool MenuShortcutGuard::isMenuShortcut(const QKeyEvent &key) const
{
    const QKeySequence pressed(key.keyCombination());
    const QList<QMenu *> menus = m_window->menuBar()->findChildren<QMenu *>();
    for (const QMenu *menu : menus) {
        for (const QAction *action : menu->actions()) {
            if (action->isEnabled() && action->shortcuts().contains(pressed))
                return true;
        }
    }
    return false;
}
