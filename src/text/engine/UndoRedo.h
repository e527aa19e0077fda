#pragma once

#include "UndoRedoData.h"

#include <QString>

#include <array>

namespace lexivo
{

// The editor's selection: where it starts and how many characters it holds.
struct TextSelection {
    int start = 0;
    int length = 0;
};

// The editor's own undo history. It does not watch keystrokes: the editor hands it
// the whole text after it changed, and a text that differs from the last one
// recorded becomes one step. At most 150 steps are kept; when the table is full
// the oldest 50 are folded into the base text.
class UndoRedo
{
public:
    static constexpr int Capacity = 150;
    static constexpr int FoldCount = 50;

    // Appends a step when `text` differs from the last text recorded, restored or
    // redone; the step keeps `selection`, the editor's selection just before.
    void recordText(const QString &text, TextSelection selection);
    // The text one step back; the base text when no step is applied.
    QString undo();
    // The text one step forward; the last text when there is nothing to redo.
    QString redo();
    // The selection to show with the text that undo or redo gave.
    TextSelection selection() const { return m_selection; }

    // True once a text has been recorded.
    bool hasRecorded() const { return m_recorded; }
    // How many steps are applied to the base text to give the current state.
    int appliedSteps() const { return m_applied; }
    // How far redo can go.
    int validSteps() const { return m_valid; }
    const UndoRedoData &step(int index) const { return m_steps.at(index); }
    // The text before the first step of the table.
    const QString &baseText() const { return m_baseText; }

private:
    void foldOldestSteps();
    UndoRedoData stepTo(const QString &text) const;
    // The base text with steps 0 .. n-1 applied; for n of 2 or more the selection
    // of step n-1 becomes the one to show.
    QString textAtStep(int n);

    std::array<UndoRedoData, Capacity> m_steps;
    QString m_baseText;
    QString m_lastText; // as last recorded, restored or redone
    int m_applied = 0;
    int m_valid = 0;
    TextSelection m_selection;
    bool m_recorded = false;
};

} // namespace lexivo
