/*
 * Adds a direction box and a cancel button to the layouts of the search dialog, and reads the
 * direction back from the one radio button it keeps.
 */
#include "FindDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lexivo
{

FindDialog::FindDialog(QWidget *parent)
    : SearchDialog(parent), up_(new QRadioButton(QStringLiteral("Вверх"), this))
{
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("Найти"));
    up_->setObjectName(QStringLiteral("Up"));
    auto *down = new QRadioButton(QStringLiteral("Вниз"), this);
    down->setObjectName(QStringLiteral("Down"));
    down->setChecked(true);
    auto *directionBox = new QGroupBox(QStringLiteral("Направление"), this);
    auto *directionLayout = new QHBoxLayout(directionBox);
    // The layout moves both buttons into the box, where as siblings they exclude each other, so
    // up_ alone tells the direction.
    directionLayout->addWidget(up_);
    directionLayout->addWidget(down);
    optionsLayout()->addWidget(directionBox);

    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    buttonsLayout()->addWidget(cancel);
    buttonsLayout()->addStretch();
    // Hiding leaves the dialog and its fields in place to be shown again.
    connect(cancel, &QPushButton::clicked, this, &FindDialog::hide);
}

SearchDirection FindDialog::direction() const
{
    return up_->isChecked() ? SearchDirection::Up : SearchDirection::Down;
}

} // namespace lexivo
