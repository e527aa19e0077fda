#pragma once

#include <QString>

namespace lexivo
{

// One recorded change: the smallest single replacement that turns the previous
// text into the next one, with the editor's selection at the time.
struct UndoRedoData {
    int start = 1;       // 1-based position of the first changed character
    int deleteCount = 0; // characters of the previous text replaced from start on
    int selStart = 0;
    int selLength = 0;
    QString inserted; // the characters that took their place
};

} // namespace lexivo
