#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace lexivo
{

// Line breaks as the editor holds them: the pair CR LF. A lone CR or a lone LF is a
// break too, wherever a text comes from.

// The text with every break (CR LF, CR or LF) made CR LF, in one pass.
QString WithCrLfBreaks(QStringView text);

// The lines of a text as views into it: the pieces between breaks, each taken
// whole; a break at the very end starts no line, and an empty text has none. The
// views live as long as the text they look into.
std::vector<QStringView> LineViews(QStringView text);

} // namespace lexivo
