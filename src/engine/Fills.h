#pragma once

#include "DrawGeometry.h"
#include "platform/Color.h"

#include <QColor>
#include <QLineF>
#include <QPainterPath>
#include <QPointF>

#include <cstdint>
#include <optional>

class QPainter;

namespace wux {

// Fill styles of the modules and of the background.
enum FillStyle : std::int32_t {
    PlainFill = 0,
    LinearFill = 1,
    RadialFill = 2,
    MirroredLinearFill = 3,
    BandFill = 4,
    QuadrantsFill = 5,
};

// One fill: its style, two colours (either may be missing) and its angle in degrees.
struct FillParameters
{
    std::int32_t style = PlainFill;
    std::optional<Color> color1;
    std::optional<Color> color2;
    std::int32_t angle = 0;
};

// The drawing angle of a design angle A: (270 − A) modulo 360, in 0 to 359 degrees counter-clockwise
// from the x axis.
int fillDrawingAngle(std::int32_t angle);

// The gradient line of a linear gradient drawn in the side × side square at the drawing angle: it
// runs through the centre, and its ends lie where the lines through the outermost corners cross it,
// so the first colour touches one corner and the second the opposite one.
QLineF linearGradientLine(int side, int drawingAngle);

// The centre fills are turned about: (⌊R/2⌋, ⌊R/2⌋).
QPointF fillTurningCentre(int side);

// Style 4: the band between the finder patterns, turned by (drawing angle + 90) modulo 360 about the
// turning centre; not yet clipped to the square.
QPainterPath bandFillPath(const DrawGeometry& g, int drawingAngle);

// Style 5: two squares of side 1.5 R meeting at the centre, turned by the drawing angle; not yet
// clipped to the square.
QPainterPath quadrantsFillPath(int side, int drawingAngle);

// Colours of the styles that fall back for a missing colour: white for the first, grey for the second.
QColor fillFirstColor(const FillParameters& fill);
QColor fillSecondColor(const FillParameters& fill);

// Whether the fill paints every pixel of the square opaque, whatever was there before: its first
// colour (both colours of a gradient) opaque.
bool isOpaqueFill(const FillParameters& fill);

// Fills the g.imageResolution square of a painter with the y-up transform. Styles outside 0 to 5 draw
// as style 1; a gradient with a missing colour uses transparent in its place.
void paintFill(QPainter& painter, const DrawGeometry& g, const FillParameters& fill);

} // namespace wux
