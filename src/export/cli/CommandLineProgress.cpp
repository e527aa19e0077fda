/*
 * Draws a text bar and replays the counts skipped between two calls, so a jump from 3 to 6 under
 * one caption draws 4, 5 and 6. show() picks the range, showOne() writes a line if its text has
 * changed, and done() ends the line and clears the state for the next bar.
 */
#include "CommandLineProgress.h"

namespace lexivo
{

namespace
{

const int BarWidth = 30;

QString Bar(int position, int maximum)
{
    // The product is taken in 64 bits so that it cannot overflow int. Position 5 of 12 gives 150 /
    // 12 = 12 filled cells and 18 dots; a maximum of 0 gives a full bar.
    const int filled = maximum > 0 ? int(qint64(position) * BarWidth / maximum) : BarWidth;
    return QLatin1Char('[') + QString(filled, QLatin1Char('#')) +
           QString(BarWidth - filled, QLatin1Char('.')) + QLatin1Char(']');
}

} // namespace

void CommandLineProgress::show(const QString &caption, int position, int maximum)
{
    if (!m_terminal)
        return;
    // Units that ended between two looks are counted one by one, as they ended;
    // a new caption counts from its stage's start.
    const int from = caption == m_caption ? qMin(m_position + 1, position) : qMin(1, position);
    m_caption = caption;
    m_position = position;
    // A repeated position makes `from` equal to it, so there is one call, which showOne() drops
    // when the text is the same.
    for (int shown = from; shown <= position; ++shown)
        showOne(caption, shown, maximum);
}

void CommandLineProgress::showOne(const QString &caption, int position, int maximum)
{
    // The carriage return goes back to the line's start and the closing escape erases to its end,
    // so a shorter text leaves no tail of a longer one.
    const QString line = QStringLiteral("\r%1 %2 %3 из %4\x1b[K")
                             .arg(caption, Bar(position, maximum))
                             .arg(position)
                             .arg(maximum);
    if (line == m_last)
        return;
    m_last = line;
    m_err.write(line.toUtf8());
    m_barOpen = true;
}

void CommandLineProgress::done()
{
    if (m_barOpen)
        m_err.write("\n");
    m_barOpen = false;
    m_last.clear();
    m_caption.clear();
    m_position = 0;
}

} // namespace lexivo
