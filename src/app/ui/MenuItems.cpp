/*
 * Builds one menu of the bar from a table of items, in table order, and ties each item's function
 * to its action.
 */
#include "MenuItems.h"

#include <QMenu>
#include <QMenuBar>

namespace lexivo
{

QMenu *AddMenu(QMenuBar &bar, const QString &title, const std::vector<MenuItem> &items,
               QObject *context)
{
    QMenu *menu = bar.addMenu(title);
    for (const MenuItem &item : items) {
        if (QString::fromUtf8(item.caption) == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(QString::fromUtf8(item.caption));
        action->setShortcut(item.shortcut);
        // The connection ends with context, so no item runs after that object is gone.
        QObject::connect(action, &QAction::triggered, context, item.run);
    }
    return menu;
}

} // namespace lexivo
