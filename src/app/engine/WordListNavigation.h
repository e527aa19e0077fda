#pragma once

namespace lexivo
{

// Where Back and Advance move the word list's selection. Positions count from
// 0; -1 means nothing is selected.
namespace WordListNavigation
{

// The position Back selects, or -1 when Back does nothing (fewer than two items).
int BackPosition(int count, int selected);

// The position Advance selects, or -1 at the end of the list.
int AdvancePosition(int count, int selected);

} // namespace WordListNavigation

} // namespace lexivo
