/*
 * Paints a square with a plain colour, a gradient or a two-colour shape. paintFill turns the
 * design angle into a drawing angle, then either builds a gradient brush or asks for a band or
 * quadrants path and lays it over the first colour. Gradients are centred on the exact middle of
 * the square, while the shapes turn about a whole-pixel centre. A missing colour becomes
 * transparent in a gradient and a fixed fallback elsewhere.
 */
#include "Fills.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace wux {

namespace {

QColor gradientColor(const std::optional<Color>& color)
{
    return color ? color->toQColor() : QColor(Qt::transparent);
}

QTransform turnAbout(QPointF centre, double degrees)
{
    // In y-up coordinates QTransform::rotate turns counter-clockwise.
    QTransform turn;
    // The last call acts on a point first: the centre moves to the origin, the turn happens there,
    // and this line moves it back.
    turn.translate(centre.x(), centre.y());
    turn.rotate(degrees);
    turn.translate(-centre.x(), -centre.y());
    return turn;
}

void paintTwoColorShape(QPainter& painter, const QRectF& square, const QPainterPath& shape, const FillParameters& fill)
{
    painter.fillRect(square, fillFirstColor(fill));
    painter.save();
    // The shapes reach beyond the square, so they are clipped; intersecting keeps any clip the
    // painter already has.
    painter.setClipRect(square, Qt::IntersectClip);
    painter.fillPath(shape, fillSecondColor(fill));
    painter.restore();
}

} // namespace

int fillDrawingAngle(std::int32_t angle)
{
    // 64 bits keep the subtraction from overflowing at extreme angles. The remainder can be
    // negative: 300 gives -30, which the next line turns into 330.
    const std::int64_t a = (270 - std::int64_t(angle)) % 360;
    return int(a < 0 ? a + 360 : a);
}

QLineF linearGradientLine(int side, int drawingAngle)
{
    const double radians = double(drawingAngle) * std::numbers::pi / 180.0;
    const double dx = std::cos(radians);
    const double dy = std::sin(radians);
    // Half the extent of the square projected on the direction.
    const double half = (std::abs(dx) + std::abs(dy)) * side / 2.0;
    const QPointF centre(side / 2.0, side / 2.0);
    return {centre - QPointF(dx * half, dy * half), centre + QPointF(dx * half, dy * half)};
}

QPointF fillTurningCentre(int side)
{
    // The integer division is intended to round down: a side of 25 gives 12, not 12.5.
    return {double(side / 2), double(side / 2)};
}

QPainterPath bandFillPath(const DrawGeometry& g, int drawingAngle)
{
    const double R = g.imageResolution;
    const double pr = g.pixelResolution;
    QPainterPath band;
    // With 21 modules of 10 pixels, R is 250 and the band runs from x = 100 to 150, the 5 modules
    // between the finders. Its height of 1.5 R reaches 0.75 R each way, past the corners at about
    // 0.71 R, so no turn exposes its ends.
    band.addRect(QRectF(8 * pr + g.border, -R / 4, R - 16 * pr - 2 * g.border, 1.5 * R));
    return turnAbout(fillTurningCentre(g.imageResolution), (drawingAngle + 90) % 360).map(band);
}

QPainterPath quadrantsFillPath(int side, int drawingAngle)
{
    const QPointF centre = fillTurningCentre(side);
    const double s = 1.5 * side;
    QPainterPath squares;
    // This square covers the quarter up and to the right of the centre, the next one the quarter
    // opposite; at 1.5 R they still fill the corners once turned.
    squares.addRect(QRectF(centre.x(), centre.y(), s, s));
    squares.addRect(QRectF(centre.x() - s, centre.y() - s, s, s));
    return turnAbout(centre, drawingAngle).map(squares);
}

QColor fillFirstColor(const FillParameters& fill)
{
    return fill.color1 ? fill.color1->toQColor() : QColor(Qt::white);
}

QColor fillSecondColor(const FillParameters& fill)
{
    return fill.color2 ? fill.color2->toQColor() : QColor::fromRgbF(0.5f, 0.5f, 0.5f);
}

bool isOpaqueFill(const FillParameters& fill)
{
    const auto opaque = [](const std::optional<Color>& color) { return color && color->toQColor().alpha() == 255; };
    switch (fill.style) {
    case PlainFill:
    case BandFill:
    case QuadrantsFill:
        // The second colour is blended over the first here, so it cannot make an opaque base
        // transparent.
        return fillFirstColor(fill).alpha() == 255;
    default:
        return opaque(fill.color1) && opaque(fill.color2);
    }
}

void paintFill(QPainter& painter, const DrawGeometry& g, const FillParameters& fill)
{
    const int side = g.imageResolution;
    if (side <= 0)
        return;
    const QRectF square(0, 0, side, side);
    const int a = fillDrawingAngle(fill.angle);
    switch (fill.style) {
    case PlainFill:
        painter.fillRect(square, fillFirstColor(fill));
        return;
    case RadialFill: {
        const QPointF centre(side / 2.0, side / 2.0);
        // The radius is half the diagonal, so the second colour is reached exactly at the corners.
        QRadialGradient gradient(centre, side * std::numbers::sqrt2 / 2.0);
        gradient.setColorAt(0, gradientColor(fill.color1));
        gradient.setColorAt(1, gradientColor(fill.color2));
        painter.fillRect(square, gradient);
        return;
    }
    case MirroredLinearFill: {
        const QLineF line = linearGradientLine(side, a);
        QLinearGradient gradient(line.p1(), line.p2());
        gradient.setColorAt(0, gradientColor(fill.color1));
        // The second colour peaks on the centre line and the first returns at both ends.
        gradient.setColorAt(0.5, gradientColor(fill.color2));
        gradient.setColorAt(1, gradientColor(fill.color1));
        painter.fillRect(square, gradient);
        return;
    }
    case BandFill:
        paintTwoColorShape(painter, square, bandFillPath(g, a), fill);
        return;
    case QuadrantsFill:
        paintTwoColorShape(painter, square, quadrantsFillPath(side, a), fill);
        return;
    case LinearFill:
    default: {
        const QLineF line = linearGradientLine(side, a);
        QLinearGradient gradient(line.p1(), line.p2());
        gradient.setColorAt(0, gradientColor(fill.color1));
        gradient.setColorAt(1, gradientColor(fill.color2));
        painter.fillRect(square, gradient);
        return;
    }
    }
}

} // namespace wux
