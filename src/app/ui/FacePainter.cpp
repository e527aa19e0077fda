#include "FacePainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace lexivo
{

namespace
{

const QColor Skin(255, 214, 90);
const QColor SkinShade(236, 160, 40);
const QColor Outline(120, 70, 10);
const QColor Pupil(20, 20, 20);
const QColor Brow(95, 58, 20);
const QColor Lips(150, 50, 25);
const QColor Cheek(240, 120, 110, 90);

// The unit step of a gaze: x and y each -1, 0 or 1.
QPointF GazeStep(int cell)
{
    if (cell < 1 || cell > 9)
        return QPointF(0, 0);
    // The column and the row of the cell in its 3 × 3 grid, whole numbers on purpose.
    return QPointF(double((cell - 1) % 3 - 1), double((cell - 1) / 3 - 1));
}

// Diagonal steps are shortened so that the pupils stay inside the eyes.
QPointF Scaled(const QPointF &step, double across, double down)
{
    const double diagonal = (step.x() != 0 && step.y() != 0) ? 0.75 : 1.0;
    return QPointF(step.x() * across * diagonal, step.y() * down * diagonal);
}

void DrawHead(QPainter &painter)
{
    QRadialGradient shading(QPointF(42, 38), 52);
    shading.setColorAt(0, Skin.lighter(112));
    shading.setColorAt(0.7, Skin);
    shading.setColorAt(1, SkinShade);
    painter.setPen(QPen(Outline, 2));
    painter.setBrush(shading);
    painter.drawEllipse(QPointF(50, 51), 46, 46);
}

void DrawEye(QPainter &painter, const QPointF &centre, const QPointF &step)
{
    painter.setPen(QPen(Outline, 1.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, 11, 13);

    const QPointF pupil = centre + Scaled(step, 5, 6.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Pupil);
    painter.drawEllipse(pupil, 5.5, 5.5);
    painter.setBrush(Qt::white);
    painter.drawEllipse(pupil + QPointF(-1.8, -1.8), 1.6, 1.6);
}

void DrawBrow(QPainter &painter, const QPointF &centre, const QPointF &step)
{
    // Brows rise a little when the face looks up and sink when it looks down.
    const QPointF at = centre + QPointF(0, -18 + step.y() * 2);
    QPainterPath brow(at + QPointF(-9, 2));
    brow.quadTo(at + QPointF(0, -4), at + QPointF(9, 2));
    painter.setPen(QPen(Brow, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(brow);
}

void DrawNoseAndMouth(QPainter &painter, const QPointF &turn)
{
    painter.setPen(QPen(Outline, 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    QPainterPath nose(QPointF(50, 52) + turn);
    nose.quadTo(QPointF(46, 61) + turn, QPointF(52, 62) + turn);
    painter.drawPath(nose);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Cheek);
    painter.drawEllipse(QPointF(27, 65) + turn, 7, 5);
    painter.drawEllipse(QPointF(73, 65) + turn, 7, 5);

    QPainterPath smile(QPointF(35, 71) + turn);
    smile.quadTo(QPointF(50, 86) + turn, QPointF(65, 71) + turn);
    painter.setPen(QPen(Lips, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(smile);
}

} // namespace

QImage FacePainter::Face(int cell)
{
    QImage image(Side, Side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const QPointF step = GazeStep(cell);
    // The whole face turns a little towards where it looks.
    const QPointF turn = Scaled(step, 3, 2);
    DrawHead(painter);
    for (const QPointF &eye : {QPointF(35, 40), QPointF(65, 40)}) {
        DrawBrow(painter, eye + turn, step);
        DrawEye(painter, eye + turn, step);
    }
    DrawNoseAndMouth(painter, turn);
    return image;
}

} // namespace lexivo
