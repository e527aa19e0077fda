/*
 * Extends the search dialog with a replacement field and buttons that only emit requests; the text
 * itself is changed by whoever handles replaceRequested, which reads the search text, options and
 * replacement back from here.
 */
#include "ReplaceDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lexivo
{

ReplaceDialog::ReplaceDialog(QWidget *parent)
    : SearchDialog(parent), replaceEdit_(new QLineEdit(this))
{
    setObjectName(QStringLiteral("ReplaceDialog1"));
    setWindowTitle(QStringLiteral("Заменить"));
    replaceEdit_->setObjectName(QStringLiteral("ReplaceText"));
    replaceEdit_->setMaxLength(MaxSearchLength);
    auto *replaceLabel = new QLabel(QStringLiteral("Чем:"), this);
    replaceLabel->setBuddy(replaceEdit_);
    // Row 1 of the shared grid, since the base constructor has already put the search field in row
    // 0.
    fieldsLayout()->addWidget(replaceLabel, 1, 0);
    fieldsLayout()->addWidget(replaceEdit_, 1, 1);

    auto *replace = new QPushButton(QStringLiteral("Заменить"), this);
    replace->setObjectName(QStringLiteral("Replace"));
    auto *replaceAll = new QPushButton(QStringLiteral("Заменить все"), this);
    replaceAll->setObjectName(QStringLiteral("ReplaceAll"));
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    addSearchButton(replace);
    addSearchButton(replaceAll);
    // Added straight to the layout, not through addSearchButton, so that Cancel stays enabled
    // while the search text is empty.
    buttonsLayout()->addWidget(cancel);
    buttonsLayout()->addStretch();
    connect(replace, &QPushButton::clicked, this, [this] { Q_EMIT replaceRequested(false); });
    connect(replaceAll, &QPushButton::clicked, this, [this] { Q_EMIT replaceRequested(true); });
    // Hiding keeps the typed texts for the next showing.
    connect(cancel, &QPushButton::clicked, this, &ReplaceDialog::hide);
}

QString ReplaceDialog::replacementText() const
{
    return replaceEdit_->text();
}

} // namespace lexivo
