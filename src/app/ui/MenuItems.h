#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>
#include <vector>

class QMenu;
class QMenuBar;
class QObject;

namespace lexivo
{

// One item of a menu; the caption "-" makes a separator.
struct MenuItem {
    const char *caption;
    QKeySequence shortcut;
    std::function<void()> run;
};

// Adds a menu of these items to the bar; each item runs in `context`.
QMenu *AddMenu(QMenuBar &bar, const QString &title, const std::vector<MenuItem> &items,
               QObject *context);

} // namespace lexivo
