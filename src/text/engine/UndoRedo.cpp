#include "UndoRedo.h"

#include <algorithm>

namespace lexivo
{

namespace
{

qsizetype CommonPrefix(const QString &a, const QString &b)
{
    const qsizetype limit = std::min(a.size(), b.size());
    qsizetype p = 0;
    while (p < limit && a.at(p) == b.at(p))
        ++p;
    return p;
}

// The common suffix of the parts after the first `prefix` characters of both.
qsizetype CommonSuffix(const QString &a, const QString &b, qsizetype prefix)
{
    const qsizetype limit = std::min(a.size(), b.size()) - prefix;
    qsizetype q = 0;
    while (q < limit && a.at(a.size() - 1 - q) == b.at(b.size() - 1 - q))
        ++q;
    return q;
}

void Apply(const UndoRedoData &step, QString &text)
{
    if (text.isEmpty()) {
        text = step.inserted;
        return;
    }
    if (step.deleteCount > 0)
        text.remove(step.start - 1, step.deleteCount);
    if (text.isEmpty())
        text = step.inserted;
    else
        text.insert(step.start - 1, step.inserted);
}

} // namespace

void UndoRedo::recordText(const QString &text, TextSelection selection)
{
    // The selection is taken also when nothing changed: an undo to the base text
    // shows the one taken last.
    m_selection = selection;
    if (m_recorded && text == m_lastText)
        return;
    // Folding takes the selection of the last step it folds, and the new step
    // carries that one, as the history always did.
    if (m_applied == Capacity)
        foldOldestSteps();
    UndoRedoData step = stepTo(text);
    step.selStart = m_selection.start;
    step.selLength = m_selection.length;
    m_steps[m_applied] = std::move(step);
    ++m_applied;
    m_valid = m_applied;
    m_lastText = text;
    m_recorded = true;
}

UndoRedoData UndoRedo::stepTo(const QString &text) const
{
    UndoRedoData step;
    const QString &old = m_lastText;
    // The first step replaces everything, whatever the text.
    if (old.isEmpty() || text.isEmpty() || !m_recorded) {
        step.start = 1;
        step.deleteCount = int(old.size());
        step.inserted = text;
        return step;
    }
    const qsizetype p = CommonPrefix(old, text);
    const qsizetype q = CommonSuffix(old, text, p);
    step.start = int(p + 1);
    step.deleteCount = int(old.size() - p - q);
    step.inserted = text.mid(p, text.size() - p - q);
    return step;
}

void UndoRedo::foldOldestSteps()
{
    m_baseText = textAtStep(FoldCount);
    std::move(m_steps.begin() + FoldCount, m_steps.end(), m_steps.begin());
    std::fill(m_steps.end() - FoldCount, m_steps.end(), UndoRedoData());
    m_applied = Capacity - FoldCount;
}

QString UndoRedo::textAtStep(int n)
{
    QString text = m_baseText;
    if (n >= 2)
        m_selection = {m_steps[n - 1].selStart, m_steps[n - 1].selLength};
    for (int i = 0; i < n && i < m_applied; ++i)
        Apply(m_steps[i], text);
    return text;
}

QString UndoRedo::undo()
{
    if (m_applied == 0)
        return m_baseText;
    const QString text = textAtStep(m_applied - 1);
    --m_applied;
    m_lastText = text;
    return text;
}

QString UndoRedo::redo()
{
    if (m_applied >= m_valid)
        return m_lastText;
    ++m_applied;
    m_lastText = textAtStep(m_applied);
    return m_lastText;
}

} // namespace lexivo
