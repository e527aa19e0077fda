/*
 * Shows a word in large type and lets two buttons change its size within fixed limits. The
 * constructor lays out the field, an optional level meter and the buttons in one row, then sets
 * the first size. Both button handlers go through setPointSize, which limits the size, applies the
 * font and fits the strip's height to it.
 */
#include "WordStrip.h"

#include "InputLevelMeter.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace lexivo
{

namespace
{

constexpr int MinPointSize = 8;
constexpr int MaxPointSize = 60;

} // namespace

WordStrip::WordStrip(LevelMeter *level, QWidget *parent)
    : QWidget(parent), m_field(new QLineEdit(this)),
      m_smaller(new QPushButton(QStringLiteral("▼"), this)),
      m_larger(new QPushButton(QStringLiteral("▲"), this))
{
    setObjectName(QStringLiteral("Panel1"));
    m_field->setObjectName(QStringLiteral("Edit1"));
    m_field->setAccessibleName(QStringLiteral("Слово"));
    m_field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_smaller->setObjectName(QStringLiteral("BitBtn1"));
    m_smaller->setAccessibleName(QStringLiteral("Уменьшить шрифт слова"));
    m_larger->setObjectName(QStringLiteral("BitBtn2"));
    m_larger->setAccessibleName(QStringLiteral("Увеличить шрифт слова"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(0);
    layout->addWidget(m_field, 1);
    // A null level leaves out the meter and its gap, so the word gets that width too.
    if (level) {
        layout->addSpacing(6);
        layout->addWidget(new InputLevelMeter(*level, this));
    }
    for (QPushButton *button : {m_smaller, m_larger}) {
        button->setFixedWidth(40);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        layout->addWidget(button);
    }
    connect(m_smaller, &QPushButton::clicked, this, &WordStrip::onSmallerClicked);
    connect(m_larger, &QPushButton::clicked, this, &WordStrip::onLargerClicked);
    setPointSize(24);
}

void WordStrip::onSmallerClicked()
{
    // The field's own font holds the current size, so there is no second copy to keep in step. At
    // 8 this asks for 7, and setPointSize brings it back to 8.
    setPointSize(m_field->font().pointSize() - 1);
}

void WordStrip::onLargerClicked()
{
    setPointSize(m_field->font().pointSize() + 1);
}

void WordStrip::setPointSize(int size)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(std::clamp(size, MinPointSize, MaxPointSize));
    m_field->setFont(font);
    // The strip is as tall as the word's type needs, and no taller.
    const int points = font.pointSize();
    // Integer division drops a half: 24 points give 24 + 12 + 10 = 46 pixels, 9 points give 9 + 4
    // + 10 = 23.
    setFixedHeight(points + points / 2 + 10);
}

} // namespace lexivo
