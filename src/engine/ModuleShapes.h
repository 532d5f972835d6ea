#pragma once

#include "DrawGeometry.h"
#include "RandomSource.h"

#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

#include <cstdint>

namespace wux {

class PathRecorder;

// Corner bits of a module outline.
enum ModuleCorner : std::uint8_t {
    BottomRightCorner = 1,
    BottomLeftCorner = 2,
    TopRightCorner = 4,
    TopLeftCorner = 8,
    AllCorners = 15,
};

// The outline of the rectangle with its bottom-left corner at origin (y up), the corners named by the
// roundness bits rounded with the radius min(width, height) × radius (kept between 0 and half the
// shorter side). Runs counter-clockwise from the bottom edge and is left open.
QPainterPath drawPointWithSize(QSizeF size, QPointF origin, float radius, std::uint8_t roundness);

// The same outline turned counter-clockwise by degrees about origin + size × anchor; degrees of 0 or
// less leave it unturned.
QPainterPath drawPointWithSize(QSizeF size, QPointF origin, float radius, std::uint8_t roundness, int degrees,
                               QPointF anchor);

// The corners of a dark module to round: those whose two touching neighbours are both light.
std::uint8_t cornersByNeighbours(std::uint8_t maskByte);

// All module shapes of the style g.pixelStyle (finder areas left out when g.controlPointsStyle is
// not 0). Every subpath runs counter-clockwise and the path has the winding fill rule, so filling it
// once covers what filling each shape on its own covers. Empty without a mask or a size.
QPainterPath moduleShapesPath(const DrawGeometry& g, const std::uint8_t* mask, RandomSource& random);
// The same shapes into a recorder, which then holds moduleShapesPath's elements.
void moduleShapes(PathRecorder& recorder, const DrawGeometry& g, const std::uint8_t* mask, RandomSource& random);

// One routine per pixel style; each appends its shapes to path. mask holds g.width × g.width bytes.
void drawClassicQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask);
// Also draws the fillets of the inside corners when g.pixelStyle is FULLROUNDED.
void drawRoundedQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask);
void drawSeparatedQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask);
void drawChainedQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask);
void drawValentineQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask);
void drawEasterQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask);
void drawTiledQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask);
// Draws one angle from random per dark module, rows from the top, modules from the left.
void drawRotatedQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask, RandomSource& random);
void drawTriangledQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask);
void drawQuarterCircleQRcode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask);
void drawHorizontalStripedQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask);
void drawVerticalStripedQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask);
void drawDiagonalStripedQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask);
void drawDiagonalStripedRotatedQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask);

} // namespace wux
