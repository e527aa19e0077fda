#include "BatchStatusBar.h"

#include <QLabel>
#include <QStatusBar>

namespace lexivo
{

BatchStatusBar::BatchStatusBar(QWidget *parent)
    : m_bar(new QStatusBar(parent)), m_panel0(new QLabel(m_bar))
{
    m_bar->setObjectName(QStringLiteral("StatusBar1"));
    m_bar->setSizeGripEnabled(false);
    m_panel0->setObjectName(QStringLiteral("StatusBar1Panel0"));
    m_panel0->setMinimumWidth(500);
    auto *panel1 = new QLabel(m_bar);
    panel1->setObjectName(QStringLiteral("StatusBar1Panel1"));
    panel1->setFixedWidth(50);
    m_bar->addWidget(m_panel0, 1);
    m_bar->addWidget(panel1);
}

void BatchStatusBar::setText(const QString &text)
{
    m_panel0->setText(text);
}

} // namespace lexivo
