#pragma once

#include "UndoRedoData.h"

#include <QString>

#include <array>

namespace lexivo
{

// The editor's own undo history. It does not watch keystrokes: the editor hands it
// the whole text now and then, and a text that differs from the last one recorded
// becomes one step. At most 150 steps are kept; when the table is full the oldest
// 50 are folded into the base text.
class UndoRedo
{
public:
    static constexpr int Capacity = 150;
    static constexpr int FoldCount = 50;

    // Appends a step when `text` differs from the last text recorded, restored or
    // redone. The caller stores the editor's selection in CurSelStart and
    // CurSelLength just before.
    void RecordText(const QString &text);
    // BaseText with steps 0 .. n-1 applied; for n of 2 or more the selection of
    // step n-1 goes to CurSelStart and CurSelLength.
    QString TextAtStep(int n);
    // The text one step back; BaseText when no step is applied.
    QString Undo();
    // The text one step forward; LastText when there is nothing to redo.
    QString Redo();

    // True once a text has been recorded, so LastText no longer holds the marker.
    bool HasRecorded() const { return Recorded; }

    int Position = 0;  // steps applied to BaseText to give the current state
    int StepCount = 0; // how far redo can go
    int CurSelStart = 0;
    int CurSelLength = 0;
    QString LastText = QStringLiteral("!@#$%$");
    QString BaseText;
    std::array<UndoRedoData, Capacity> Steps;

private:
    void FoldOldestSteps();
    UndoRedoData StepTo(const QString &text) const;

    bool Recorded = false;
};

} // namespace lexivo
