#pragma once

#include "DrawGeometry.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <cstdint>

class QPainter;

namespace wux {

class QRFilter;

// Logo layouts: where the logo is drawn and what happens to the modules under it.
enum LogoLayout : std::int32_t {
    LogoOverCode = 0,
    LogoUnderCode = 1,
    LogoClearsModules = 2, // under the code; dark modules under it are cleared
    LogoFillsModules = 3,  // over the code; light modules under it are filled
    LogoCoversImage = 4,   // under the code, covering the whole image
};

// Size of the logo in pixels; (0, 0) when there is no logo: an empty image size, a size of 0 or less,
// a layout outside 0 to 4, or a symbol too small to leave room for it.
QSizeF logoSize(const DrawGeometry& g, QSizeF imageSize, std::int32_t layout, std::int32_t sizePercent);

// The logo's rectangle, centred in the image, in y-up pixels; empty when there is no logo.
QRectF logoRect(const DrawGeometry& g, QSizeF imageSize, std::int32_t layout, std::int32_t sizePercent);

// Draws the logo whole, source-over, into its rectangle; nothing when there is no logo.
void drawLogo(QPainter& painter, const DrawGeometry& g, const QImage& logo, std::int32_t layout,
              std::int32_t sizePercent);

// The modules under a logo: its box grown by half a module on every side, in module columns
// [firstColumn, endColumn) and rows [firstRow, endRow) counted from the top, with the box's offsets
// from the grid's left and top edges and its size, in modules. Columns and rows may lie outside the
// symbol.
struct LogoCoverageGrid
{
    int firstColumn = 0;
    int endColumn = 0;
    int firstRow = 0;
    int endRow = 0;
    float paddingLeft = 0;
    float paddingTop = 0;
    float boxWidth = 0;
    float boxHeight = 0;

    int columns() const { return endColumn - firstColumn; }
    int rows() const { return endRow - firstRow; }
    bool isEmpty() const { return columns() <= 0 || rows() <= 0; }
};

// The grid of a logo of the given pixel size; empty for an empty size.
LogoCoverageGrid logoCoverageGrid(const DrawGeometry& g, QSizeF logoPixelSize);

// Largest side of a coverage grid; a larger grid is not tested.
inline constexpr int maximumCoverageGridSide = 1024;

// The coverage test: the logo drawn at one pixel per module into a width × height grid, with a slight
// blur, read row by row from the top: "0" where it covers the module, "1" where it does not. Empty for
// an empty logo or an empty or oversized grid.
QStringList transparentImagePixels(const QImage& logo, int width, int height, float paddingLeft, float paddingTop);

// Rebuild the mask, then, for layout 2 with a logo, clear the dark modules under the logo and take
// their bits out of their neighbours. Returns the coverage list, empty when no test ran.
QStringList erasePixelsUnderLogo(QRFilter& filter, const DrawGeometry& g, const QImage& logo, std::int32_t layout,
                                 std::int32_t sizePercent);

// Rebuild the mask, then, for layout 3 with a logo, make the light modules under the logo dark and
// link them with their dark neighbours. Returns the coverage list, empty when no test ran.
QStringList addPixelsUnderLogo(QRFilter& filter, const DrawGeometry& g, const QImage& logo, std::int32_t layout,
                               std::int32_t sizePercent);

} // namespace wux
