/*
 * Fits a window to its caption and derives its Tab chain from its layouts. A recursive walk
 * through layouts, splitters and nested containers collects the focusable controls, and the result
 * is linked pair by pair. Title, layouts and controls have to be in place before the conventions
 * are applied, since they are read once.
 */
#include "WindowConventions.h"

#include "AccessibleNames.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLayout>
#include <QSplitter>
#include <QWidget>

namespace lexivo
{

namespace WindowConventions
{

namespace
{

// Window managers draw an icon at the left and up to three buttons at the
// right of the caption, each some 30 pixels wide, with margins around them.
constexpr int TitleBarDecorations = 160;

// TabFocus is one bit of the policy: StrongFocus contains it, ClickFocus does not.
bool TakesTabFocus(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// Declared ahead because the two overloads call each other.
void Collect(QWidget *widget, QList<QWidget *> &order);

void Collect(QLayout *layout, QList<QWidget *> &order)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget())
            Collect(widget, order);
        else if (QLayout *inner = item->layout())
            Collect(inner, order);
    }
}

void Collect(QWidget *widget, QList<QWidget *> &order)
{
    // A splitter holds its panes itself, without a layout, so the walk would otherwise end here.
    if (auto *splitter = qobject_cast<QSplitter *>(widget)) {
        for (int i = 0; i < splitter->count(); ++i)
            Collect(splitter->widget(i), order);
        return;
    }
    if (QLayout *layout = widget->layout()) {
        // A container that takes focus itself, such as a checkable group box, comes before its
        // contents.
        if (TakesTabFocus(widget) && !order.contains(widget))
            order.append(widget);
        Collect(layout, order);
        return;
    }
    if (TakesTabFocus(widget) && !order.contains(widget))
        order.append(widget);
}

} // namespace

int CaptionWidth(const QString &caption)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(caption) + TitleBarDecorations;
}

void FitCaption(QWidget *window)
{
    const int needed = CaptionWidth(window->windowTitle());
    // The maximum goes first, so that a fixed width never has its minimum above its maximum: at
    // 300, with a 260 pixel caption, both become 260 + 160 = 420.
    if (window->maximumWidth() < needed)
        window->setMaximumWidth(needed);
    if (window->minimumWidth() < needed)
        window->setMinimumWidth(needed);
}

QList<QWidget *> LayoutOrder(QWidget *window)
{
    QList<QWidget *> order;
    if (QLayout *layout = window->layout())
        Collect(layout, order);
    return order;
}

void FollowLayoutTabOrder(QWidget *window)
{
    const QList<QWidget *> order = LayoutOrder(window);
    // Linked front to back, as setTabOrder needs: a later pair could otherwise tear apart an
    // earlier one.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
    // The chain is a ring; where it is entered is where the focus starts.
    if (!order.isEmpty() && !window->focusWidget())
        order.first()->setFocus();
}

void Apply(QWidget *window)
{
    FitCaption(window);
    FollowLayoutTabOrder(window);
    AccessibleNames::NameControls(window);
}

} // namespace WindowConventions

} // namespace lexivo
