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
        text = step.Inserted;
        return;
    }
    if (step.DeleteCount > 0)
        text.remove(step.Start - 1, step.DeleteCount);
    if (text.isEmpty())
        text = step.Inserted;
    else
        text.insert(step.Start - 1, step.Inserted);
}

} // namespace

void UndoRedo::RecordText(const QString &text)
{
    if (Recorded && text == LastText)
        return;
    if (Position == Capacity)
        FoldOldestSteps();
    UndoRedoData step = StepTo(text);
    step.SelStart = CurSelStart;
    step.SelLength = CurSelLength;
    Steps[Position] = std::move(step);
    ++Position;
    StepCount = Position;
    LastText = text;
    Recorded = true;
}

UndoRedoData UndoRedo::StepTo(const QString &text) const
{
    UndoRedoData step;
    const QString &old = LastText;
    if (old.isEmpty() || text.isEmpty() || !Recorded) {
        step.Start = 1;
        step.DeleteCount = int(old.size());
        step.Inserted = text;
        return step;
    }
    const qsizetype p = CommonPrefix(old, text);
    const qsizetype q = CommonSuffix(old, text, p);
    step.Start = int(p + 1);
    step.DeleteCount = int(old.size() - p - q);
    step.Inserted = text.mid(p, text.size() - p - q);
    return step;
}

void UndoRedo::FoldOldestSteps()
{
    BaseText = TextAtStep(FoldCount);
    std::move(Steps.begin() + FoldCount, Steps.end(), Steps.begin());
    std::fill(Steps.end() - FoldCount, Steps.end(), UndoRedoData());
    Position = Capacity - FoldCount;
}

QString UndoRedo::TextAtStep(int n)
{
    QString text = BaseText;
    if (n >= 2) {
        CurSelStart = Steps[n - 1].SelStart;
        CurSelLength = Steps[n - 1].SelLength;
    }
    for (int i = 0; i < n && i < Position; ++i)
        Apply(Steps[i], text);
    return text;
}

QString UndoRedo::Undo()
{
    if (Position == 0)
        return BaseText;
    const QString text = TextAtStep(Position - 1);
    --Position;
    LastText = text;
    return text;
}

QString UndoRedo::Redo()
{
    if (Position >= StepCount)
        return LastText;
    ++Position;
    LastText = TextAtStep(Position);
    return LastText;
}

} // namespace lexivo
