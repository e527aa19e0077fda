/*
 * Gathers failures, notes and a fatal reason during a run and joins them into its closing message.
 */
#include "BatchReport.h"

namespace lexivo
{

void BatchReport::addFailure(const QString &item, const QString &error)
{
    // Later failures only raise the count; the text of the first is kept.
    if (m_failureCount == 0)
        m_firstFailure = QStringLiteral("\"%1\": %2").arg(item, error);
    ++m_failureCount;
}

void BatchReport::addNote(const QString &note)
{
    m_notes << note;
}

QString BatchReport::finalMessage(const QString &successText, int total) const
{
    if (isClean())
        return successText;
    QStringList lines;
    // A fatal reason takes the first line even when takes failed too; their count and the notes
    // still follow.
    if (isFatal())
        lines << QStringLiteral("Задание прервано: ") + m_fatal;
    else if (m_failureCount > 0)
        lines << successText + QStringLiteral(" с ошибками.");
    else
        lines << successText + QLatin1Char('.');
    if (m_failureCount > 0) {
        lines << QStringLiteral("Не обработано файлов: %1 из %2.").arg(m_failureCount).arg(total);
        lines << QStringLiteral("Первая ошибка: ") + m_firstFailure;
    }
    lines << m_notes;
    return lines.join(QLatin1Char('\n'));
}

} // namespace lexivo
