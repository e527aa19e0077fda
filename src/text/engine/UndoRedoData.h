#pragma once

#include <QString>

namespace lexivo
{

// One recorded change: the smallest single replacement that turns the previous
// text into the next one, with the editor's selection at the time.
struct UndoRedoData {
    int Start = 1;       // 1-based position of the first changed character
    int DeleteCount = 0; // characters of the previous text replaced from Start on
    int SelStart = 0;
    int SelLength = 0;
    QString Inserted; // the characters that took their place
};

} // namespace lexivo
