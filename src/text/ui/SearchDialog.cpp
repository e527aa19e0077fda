/*
 * Builds the common part of a modeless search dialog: the search field, two option boxes and a
 * column of buttons that a derived dialog can extend. No searching happens here: a click on the
 * find button emits findNextRequested, and the receiver reads findText() and options(). Buttons
 * registered through addSearchButton are enabled only while the search field holds text.
 */
#include "SearchDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lexivo
{

SearchDialog::SearchDialog(QWidget *parent)
    : QDialog(parent), findEdit_(new QLineEdit(this)),
      wholeWord_(new QCheckBox(QStringLiteral("Только слово целиком"), this)),
      matchCase_(new QCheckBox(QStringLiteral("С учётом регистра"), this)),
      fields_(new QGridLayout), options_(new QVBoxLayout), buttons_(new QVBoxLayout)
{
    setModal(false);
    findEdit_->setObjectName(QStringLiteral("FindText"));
    findEdit_->setMaxLength(MaxSearchLength);
    wholeWord_->setObjectName(QStringLiteral("WholeWord"));
    matchCase_->setObjectName(QStringLiteral("MatchCase"));

    auto *findLabel = new QLabel(QStringLiteral("Что:"), this);
    findLabel->setBuddy(findEdit_);
    fields_->addWidget(findLabel, 0, 0);
    fields_->addWidget(findEdit_, 0, 1);
    options_->addWidget(wholeWord_);
    options_->addWidget(matchCase_);

    auto *left = new QVBoxLayout;
    left->addLayout(fields_);
    left->addLayout(options_);
    left->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons_);

    auto *findNext = new QPushButton(QStringLiteral("Найти далее"), this);
    findNext->setObjectName(QStringLiteral("FindNext"));
    // Enter in the search field presses this button while it is enabled.
    findNext->setDefault(true);
    addSearchButton(findNext);
    connect(findNext, &QPushButton::clicked, this, &SearchDialog::findNextRequested);
    connect(findEdit_, &QLineEdit::textChanged, this, &SearchDialog::updateButtons);
}

QString SearchDialog::findText() const
{
    return findEdit_->text();
}

SearchOptions SearchDialog::options() const
{
    SearchOptions options;
    options.matchCase = matchCase_->isChecked();
    options.wholeWord = wholeWord_->isChecked();
    return options;
}

// Sets the state at once, because textChanged fires only on the next edit; a button added to a
// fresh dialog starts disabled.
void SearchDialog::addSearchButton(QPushButton *button)
{
    button->setEnabled(!findEdit_->text().isEmpty());
    buttons_->addWidget(button);
    searchButtons_.append(button);
}

// Runs on each change of the search text. Blanks count as text, so a single space enables the
// buttons.
void SearchDialog::updateButtons()
{
    for (QPushButton *button : searchButtons_)
        button->setEnabled(!findEdit_->text().isEmpty());
}

} // namespace lexivo
