#include "WordListMarks.h"

#include "WordListNavigation.h"

#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace lexivo
{

namespace
{

constexpr int MarkSize = 14;

// Colours that read on the dark theme and on the selection's blue alike.
const QColor CheckColour(110, 220, 110);
const QColor ProblemColour(255, 170, 40);

void DrawCheck(QPainter &painter)
{
    QPainterPath path;
    path.moveTo(2.5, 7.5);
    path.lineTo(5.5, 10.5);
    path.lineTo(11.5, 3.5);
    painter.setPen(QPen(CheckColour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

void DrawProblem(QPainter &painter)
{
    painter.translate(MarkSize, 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ProblemColour);
    painter.drawEllipse(QRectF(1, 1, MarkSize - 2, MarkSize - 2));
    painter.setBrush(QColor(30, 30, 30));
    painter.drawRect(QRectF(6, 3.5, 2, 5));
    painter.drawRect(QRectF(6, 9.5, 2, 2));
}

QIcon Marks(bool recorded, bool problem)
{
    // The empty slots keep every word at the same indent.
    QPixmap pixmap(2 * MarkSize, MarkSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (recorded)
        DrawCheck(painter);
    if (problem)
        DrawProblem(painter);
    painter.end();
    return QIcon(pixmap);
}

} // namespace

WordListMarks::WordListMarks(QListWidget *list, QObject *parent) : QObject(parent), m_list(list)
{
    for (int state = 0; state < 4; ++state)
        m_icons[state] = Marks((state & Recorded) != 0, (state & Problem) != 0);
    m_list->setIconSize(QSize(2 * MarkSize, MarkSize));
}

void WordListMarks::setTakes(const QString &folder, const QStringList &takeNames)
{
    m_words.setTakes(folder, takeNames);
    remark();
}

void WordListMarks::remark()
{
    const QStringList words = listWords();
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        const QString &word = words.at(row);
        const QString problem = m_words.problemOf(word);
        const bool recorded = !word.isEmpty() && m_words.isRecorded(word);
        // Unchanged items are left alone: re-marking a long list stays cheap.
        const int state = (recorded ? Recorded : 0) | (problem.isEmpty() ? 0 : Problem);
        const QVariant known = item->data(MarkRole);
        if (known.isValid() && known.toInt() == state)
            continue;
        item->setData(MarkRole, state);
        item->setIcon(m_icons[state]);
        item->setToolTip(problem);
    }
    const QString progress =
        RecordedWords::ProgressText(m_words.countIn(words), RecordedWords::CountWords(words));
    if (progress != m_progress) {
        m_progress = progress;
        Q_EMIT progressChanged(m_progress);
    }
}

QString WordListMarks::markTakeProblem(const QString &word, const QString &text)
{
    const QString error = m_words.setProblem(word, text);
    remark();
    return error;
}

int WordListMarks::nextUnrecorded() const
{
    return m_words.nextUnrecorded(listWords(), m_list->currentRow());
}

int WordListMarks::advancePosition() const
{
    const int next = m_skipRecorded ? nextUnrecorded() : -1;
    if (next >= 0)
        return next;
    return WordListNavigation::AdvancePosition(m_list->count(), m_list->currentRow());
}

QStringList WordListMarks::listWords() const
{
    QStringList words;
    words.reserve(m_list->count());
    for (int row = 0; row < m_list->count(); ++row)
        words.append(m_list->item(row)->text());
    return words;
}

} // namespace lexivo
