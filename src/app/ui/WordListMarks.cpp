/*
 * Lays a check and a warning mark over the session's word list as an identity proxy. Only the
 * mark, icon and tooltip roles are answered here, from the session's RecordedWords at each
 * request; other roles pass straight through. No mark is stored per word, so after a change remark
 * only has to tell the views to ask again and to refresh the progress text. The same data decides
 * which row comes next when the list advances.
 */
#include "WordListMarks.h"

#include "RecordingSession.h"
#include "WordListNavigation.h"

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
    // Moves the origin to the right-hand slot, so x from 0 to 14 lands on 14 to 28. The check has
    // to be drawn before this, or it would be shifted too.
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
    // Painting must be finished before the icon takes the pixmap.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QSize WordListMarks::IconSize()
{
    return QSize(2 * MarkSize, MarkSize);
}

WordListMarks::WordListMarks(RecordingSession &session, QObject *parent)
    : QIdentityProxyModel(parent), m_session(session)
{
    // The state is a pair of bits used as an index: 0 has no mark and 3 has both. The four icons
    // are drawn once here and shared by all rows.
    for (int state = 0; state < 4; ++state)
        m_icons[state] = Marks((state & Recorded) != 0, (state & Problem) != 0);
    setSourceModel(session.wordModel());
    connect(&session, &RecordingSession::wordsReplaced, this, &WordListMarks::remark);
    connect(&session, &RecordingSession::takeProblemsChanged, this, &WordListMarks::remark);
}

const RecordedWords &WordListMarks::recordedWords() const
{
    return m_session.recordedWords();
}

// The two bits are found separately. An empty word, as on a blank row, does not count as recorded.
int WordListMarks::marksOf(const QString &word) const
{
    const RecordedWords &words = m_session.recordedWords();
    const bool recorded = !word.isEmpty() && words.isRecorded(word);
    return (recorded ? Recorded : 0) | (words.problemOf(word).isEmpty() ? 0 : Problem);
}

QVariant WordListMarks::data(const QModelIndex &index, int role) const
{
    if (role != MarkRole && role != Qt::DecorationRole && role != Qt::ToolTipRole)
        return QIdentityProxyModel::data(index, role);
    const QString word = QIdentityProxyModel::data(index, Qt::DisplayRole).toString();
    if (role == Qt::ToolTipRole)
        return m_session.recordedWords().problemOf(word);
    const int state = marksOf(word);
    return role == MarkRole ? QVariant(state) : QVariant(m_icons[state]);
}

void WordListMarks::setTakes(const QString &folder, const QStringList &takeNames)
{
    m_session.recordedWords().setTakes(folder, takeNames);
    // The new takes are set directly on the recorded words, so the views are told here by hand.
    remark();
}

void WordListMarks::remark()
{
    // An empty list has no last row, and index(-1, 0) would not be a valid end for the range.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0),
                           {MarkRole, Qt::DecorationRole, Qt::ToolTipRole});
    const QStringList words = m_session.words();
    const RecordedWords &recorded = m_session.recordedWords();
    const QString progress =
        RecordedWords::ProgressText(recorded.countIn(words), RecordedWords::CountWords(words));
    // remark can run without the counts having changed, so the signal goes out only for a new
    // text.
    if (progress != m_progress) {
        m_progress = progress;
        Q_EMIT progressChanged(m_progress);
    }
}

int WordListMarks::nextUnrecorded() const
{
    return m_session.recordedWords().nextUnrecorded(m_session.words(), m_session.currentRow());
}

int WordListMarks::advancePosition() const
{
    // -1 stands both for skipping turned off and, from nextUnrecorded, for no row found. In either
    // case the position follows the plain order of the list.
    const int next = m_skipRecorded ? nextUnrecorded() : -1;
    if (next >= 0)
        return next;
    return WordListNavigation::AdvancePosition(m_session.words().size(), m_session.currentRow());
}

} // namespace lexivo
