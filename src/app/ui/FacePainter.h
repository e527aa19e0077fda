#pragma once

#include <QImage>

namespace lexivo
{

// Draws the About box's portrait: one friendly face whose eyes look towards
// one of nine directions, numbered like GazeCell (1 up-left ... 5 at the
// viewer ... 9 down-right). The background is transparent.
class FacePainter
{
public:
    static constexpr int Side = 100;

    // cell outside 1..9 draws the face looking at the viewer.
    static QImage Face(int cell);
};

} // namespace lexivo
