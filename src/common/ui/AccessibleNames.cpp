/*
 * Gives the controls of a window names for screen readers, taken from the texts around them. One
 * Reader descends through widgets, splitters and nested layouts, carrying the group title down as
 * an argument and the last label along as state. A control's name therefore depends on what was
 * read before it, and the order of items in a layout matters.
 */
#include "AccessibleNames.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QWidget>

namespace lexivo
{

namespace AccessibleNames
{

namespace
{

// "Save && &exit" becomes "Save & exit": the double ampersand is parked as U+0001 while the single
// ones are removed.
QString Spoken(QString text)
{
    // A mnemonic's marker is not read out; "&&" stands for one ampersand.
    text.replace(QLatin1String("&&"), QString(QChar(0x1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text.simplified();
}

// Widgets that take the focus only by a click do not count.
bool TakesFocus(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// Walks a window's layouts in reading order, remembering the last label
// read and the group being read.
class Reader
{
public:
    void read(QWidget *widget, const QString &group)
    {
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (!Spoken(label->text()).isEmpty())
                m_lastLabel = Spoken(label->text());
            return;
        }
        QString title = group;
        if (auto *box = qobject_cast<QGroupBox *>(widget)) {
            title = Spoken(box->title());
            // A label from before the group must not name a control inside it; until the group has
            // a label of its own, its title serves.
            m_lastLabel.clear();
        }
        if (TakesFocus(widget))
            name(widget, title);
        // A splitter holds its children without a layout, so they are reached by index.
        if (auto *splitter = qobject_cast<QSplitter *>(widget)) {
            for (int i = 0; i < splitter->count(); ++i)
                read(splitter->widget(i), title);
        } else if (QLayout *layout = widget->layout()) {
            read(layout, title);
        }
    }

private:
    void read(QLayout *layout, const QString &group)
    {
        for (int i = 0; i < layout->count(); ++i) {
            // Spacers are neither widget nor layout and are passed over.
            QLayoutItem *item = layout->itemAt(i);
            if (QWidget *widget = item->widget())
                read(widget, group);
            else if (QLayout *inner = item->layout())
                read(inner, group);
        }
    }

    // A name already set is kept. Otherwise a button's own text comes first, then the last label,
    // the group title and the tool tip. The label is not used up: two fields after "Size:" are
    // both named "Size:".
    void name(QWidget *widget, const QString &group)
    {
        if (!widget->accessibleName().isEmpty())
            return;
        QString text;
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            text = Spoken(button->text());
        if (text.isEmpty())
            text = m_lastLabel;
        if (text.isEmpty())
            text = group;
        if (text.isEmpty())
            text = Spoken(widget->toolTip());
        widget->setAccessibleName(text);
        // An editable list's text field takes the focus in its stead.
        if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->lineEdit())
            combo->lineEdit()->setAccessibleName(text);
    }

    QString m_lastLabel;
};

} // namespace

void NameControls(QWidget *window)
{
    // A new Reader for each call, so no label carries over from another window.
    Reader().read(window, QString());
}

} // namespace AccessibleNames

} // namespace lexivo
