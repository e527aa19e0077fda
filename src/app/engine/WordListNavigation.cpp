/*
 * Finds the neighbouring position in a list by arithmetic alone, keeping no state.
 */
#include "WordListNavigation.h"

namespace lexivo
{

namespace WordListNavigation
{

int BackPosition(int count, int selected)
{
    if (count < 2)
        return -1;
    // From the first item, or with nothing selected, Back gives the first item.
    return selected <= 0 ? 0 : selected - 1;
}

int AdvancePosition(int count, int selected)
{
    // With three items, -1 gives 0, 1 gives 2 and 2 gives -1. An empty list gives -1, since -1 is
    // not below 0 - 1.
    if (selected < count - 1)
        return selected + 1;
    return -1;
}

} // namespace WordListNavigation

} // namespace lexivo
