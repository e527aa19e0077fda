/*
 * Keeps a short text line per stored take, newest first, and shows them joined in one label that
 * is hidden while there are none.
 */
#include "SittingStrip.h"

#include "TakeCheck.h"

#include <QLocale>

namespace lexivo
{

SittingStrip::SittingStrip(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("sittingStrip"));
    setAccessibleName(QStringLiteral("Последние записи"));
    setTextFormat(Qt::PlainText);
    hide();
}

void SittingStrip::addTake(const QString &word, const TakeCheckResult &check)
{
    const QString verdict = check.ok() ? check.verdict : check.problem;
    // The length has one decimal in the default locale's form: 2.34 becomes "2.3" or "2,3".
    m_entries.prepend(word + QStringLiteral(" — ") + QLocale().toString(check.durationS, 'f', 1) +
                      QStringLiteral(" с, ") + verdict);
    while (m_entries.size() > Shown)
        m_entries.removeLast();
    setText(m_entries.join(QStringLiteral("   ·   ")));
    show();
}

// QLabel::clear() is not virtual, so a call through a QLabel pointer would leave the entries in
// place.
void SittingStrip::clear()
{
    m_entries.clear();
    QLabel::clear();
    hide();
}

} // namespace lexivo
