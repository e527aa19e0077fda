#include "StatusPanels.h"

#include <QStatusBar>

namespace lexivo
{

namespace
{

// Width in pixels (0: a share of what the fixed panels leave), share and
// alignment of each panel. Notes about a take or a sitting are the longest
// texts, so they get the larger share.
struct PanelLayout {
    int width;
    int share;
    Qt::Alignment alignment;
    Qt::TextElideMode elide;
};

constexpr PanelLayout Layouts[] = {
    {170, 0, Qt::AlignCenter, Qt::ElideRight}, {0, 2, Qt::AlignLeft, Qt::ElideMiddle},
    {180, 0, Qt::AlignCenter, Qt::ElideRight}, {190, 0, Qt::AlignCenter, Qt::ElideRight},
    {50, 0, Qt::AlignLeft, Qt::ElideRight},    {150, 0, Qt::AlignCenter, Qt::ElideRight},
    {0, 3, Qt::AlignLeft, Qt::ElideRight}};

constexpr int ShareMinimumWidth = 60;

} // namespace

StatusPanelLabel::StatusPanelLabel(Qt::TextElideMode elide, QWidget *parent)
    : QLabel(parent), m_elide(elide)
{
}

void StatusPanelLabel::setWholeText(const QString &text)
{
    m_text = text;
    setToolTip(text);
    showFitting();
}

QSize StatusPanelLabel::minimumSizeHint() const
{
    // A long text is cut to fit, never a reason to widen the window.
    return {ShareMinimumWidth, QLabel::minimumSizeHint().height()};
}

void StatusPanelLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showFitting();
}

void StatusPanelLabel::showFitting()
{
    setText(fontMetrics().elidedText(m_text, m_elide, contentsRect().width()));
}

StatusPanels::StatusPanels(QStatusBar &bar)
{
    for (int panel = 0; panel < Count; ++panel) {
        const PanelLayout &layout = Layouts[panel];
        auto *label = new StatusPanelLabel(layout.elide, &bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(panel));
        if (layout.width > 0)
            label->setFixedWidth(layout.width);
        label->setAlignment(layout.alignment | Qt::AlignVCenter);
        label->setFrameShape(QFrame::StyledPanel);
        bar.addWidget(label, layout.share);
        m_labels.at(panel) = label;
    }
}

QString StatusPanels::text(StatusPanel panel) const
{
    return m_labels.at(int(panel))->wholeText();
}

void StatusPanels::setText(StatusPanel panel, const QString &text)
{
    m_labels.at(int(panel))->setWholeText(text);
}

} // namespace lexivo
