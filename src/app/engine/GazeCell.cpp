/*
 * Sorts a screen point into one of nine numbered cells around a rectangle, putting each axis
 * through the same band test.
 */
#include "GazeCell.h"

namespace lexivo
{

namespace
{

// 0 before the band, 1 inside it, 2 after it.
int BandOf(int value, int start, int length)
{
    if (value < start)
        return 0;
    return value < start + length ? 1 : 2;
}

} // namespace

int GazeCell(const QPoint &pointer, const QRect &reference)
{
    const int column = BandOf(pointer.x(), reference.left(), reference.width());
    const int row = BandOf(pointer.y(), reference.top(), reference.height());
    // Level with the rectangle and to its right, row 1 and column 2 give 1 * 3 + 2 + 1 = 6.
    return row * 3 + column + 1;
}

QRect GazeReference(const QPoint &windowTopLeft, const QPoint &pictureInPanel,
                    const QSize &pictureSize)
{
    return QRect(windowTopLeft + pictureInPanel, pictureSize);
}

} // namespace lexivo
