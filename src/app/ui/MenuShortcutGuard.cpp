#include "MenuShortcutGuard.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace lexivo
{

namespace
{

bool IsTextField(const QWidget &widget)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(&widget))
        return combo->isEditable();
    return qobject_cast<const QLineEdit *>(&widget) ||
           qobject_cast<const QAbstractSpinBox *>(&widget) ||
           qobject_cast<const QTextEdit *>(&widget) ||
           qobject_cast<const QPlainTextEdit *>(&widget);
}

bool IsEditingKey(const QKeyEvent &key)
{
    static const QList<QKeySequence::StandardKey> editing = {QKeySequence::Delete,
                                                             QKeySequence::DeleteEndOfWord,
                                                             QKeySequence::DeleteStartOfWord,
                                                             QKeySequence::Backspace,
                                                             QKeySequence::MoveToStartOfLine,
                                                             QKeySequence::MoveToEndOfLine,
                                                             QKeySequence::SelectAll,
                                                             QKeySequence::Undo,
                                                             QKeySequence::Redo,
                                                             QKeySequence::Copy,
                                                             QKeySequence::Cut,
                                                             QKeySequence::Paste};
    for (const QKeySequence::StandardKey standard : editing) {
        if (key.matches(standard))
            return true;
    }
    // Plain arrows move the cursor; Ctrl+Right stays the menu's "next unrecorded".
    const bool arrow = key.key() >= Qt::Key_Left && key.key() <= Qt::Key_Down;
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    return arrow && (mods == Qt::NoModifier || mods == Qt::ShiftModifier);
}

bool IsAltChord(const QKeyEvent &key)
{
    // Ctrl+Alt is how some keyboards type their third level (AltGr).
    const Qt::KeyboardModifiers mods = key.modifiers();
    return mods.testFlag(Qt::AltModifier) && !mods.testFlag(Qt::ControlModifier) &&
           !key.text().isEmpty();
}

} // namespace

MenuShortcutGuard::MenuShortcutGuard(QMainWindow *window) : QObject(window), m_window(window)
{
    // Every control of the window, also those added later, asks the application first.
    QCoreApplication::instance()->installEventFilter(this);
}

bool MenuShortcutGuard::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::KeyPress;
    if ((!press && event->type() != QEvent::ShortcutOverride) || !watched->isWidgetType())
        return false;
    const auto *widget = static_cast<QWidget *>(watched);
    const auto &key = *static_cast<QKeyEvent *>(event);
    if (widget->window() != m_window)
        return false;
    // An Alt chord that opens no menu would type its letter into the word, and
    // the next take would be stored under that name.
    if (press)
        return IsTextField(*widget) && IsAltChord(key);
    if (!isMenuShortcut(key))
        return false;
    // An accepted override hands the key to the field.
    if (IsTextField(*widget) && IsEditingKey(key)) {
        event->accept();
        return true;
    }
    // An ignored override leaves the key to the shortcut.
    event->ignore();
    return true;
}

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

} // namespace lexivo
