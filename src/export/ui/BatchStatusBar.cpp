/*
 * Builds a status bar of two labels and passes new text to the first.
 */
#include "BatchStatusBar.h"

#include <QLabel>
#include <QStatusBar>

namespace lexivo
{

// The label takes m_bar as its parent, so m_bar must stay declared before m_progressText.
BatchStatusBar::BatchStatusBar(QWidget *parent)
    : m_bar(new QStatusBar(parent)), m_progressText(new QLabel(m_bar))
{
    m_bar->setObjectName(QStringLiteral("StatusBar1"));
    m_bar->setSizeGripEnabled(false);
    m_progressText->setObjectName(QStringLiteral("StatusBar1Panel0"));
    m_progressText->setMinimumWidth(500);
    auto *panel1 = new QLabel(m_bar);
    panel1->setObjectName(QStringLiteral("StatusBar1Panel1"));
    panel1->setFixedWidth(50);
    // The stretch of 1 gives this panel the spare width.
    m_bar->addWidget(m_progressText, 1);
    m_bar->addWidget(panel1);
}

void BatchStatusBar::setText(const QString &text)
{
    m_progressText->setText(text);
}

} // namespace lexivo
