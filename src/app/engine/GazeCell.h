#pragma once

#include <QPoint>
#include <QRect>

namespace lexivo
{

// The About box's portrait looks towards the mouse pointer. The screen is cut
// into nine cells by the columns and rows of a reference rectangle; each cell
// has its own picture, numbered like the keys of a phone pad:
//   1 2 3
//   4 5 6
//   7 8 9
// Left of the rectangle (x < left) is the left column, from its left edge up
// to but not including left + width the middle one, from there on the right
// one; rows likewise from the top.
int GazeCell(const QPoint &pointer, const QRect &reference);

// The reference rectangle: the window's outer top-left corner on the screen
// moved by the picture's position inside its panel, with the picture's size.
// It deliberately leaves out the frame, the title bar and the panel's offset,
// so the cells sit up and to the left of the picture itself.
QRect GazeReference(const QPoint &windowTopLeft, const QPoint &pictureInPanel,
                    const QSize &pictureSize);

} // namespace lexivo
