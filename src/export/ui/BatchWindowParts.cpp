/*
 * Creates the progress bar, buttons and button row with the object names and settings the batch
 * windows have in common.
 */
#include "BatchWindowParts.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

namespace lexivo
{

namespace BatchWindowParts
{

QProgressBar *ProgressBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

QPushButton *Button(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Otherwise Enter pressed elsewhere in the dialog could trigger a button.
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout *ButtonRow(const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    // The leading stretch pushes the buttons to the right edge, in the order given.
    row->addStretch();
    for (QPushButton *button : buttons)
        row->addWidget(button);
    return row;
}

} // namespace BatchWindowParts

} // namespace lexivo
