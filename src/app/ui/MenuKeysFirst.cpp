#include "MenuKeysFirst.h"

#include <QKeyEvent>

namespace lexivo
{

MenuKeysFirst::MenuKeysFirst(QObject *field, QList<QKeySequence> keys)
    : QObject(field), m_keys(std::move(keys))
{
    field->installEventFilter(this);
}

bool MenuKeysFirst::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Left unaccepted, the key goes on to the shortcuts.
    return m_keys.contains(QKeySequence(key->keyCombination()));
}

} // namespace lexivo
