#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <cmath>
#include <cstdint>

class QImage;
class QPainter;

namespace wux {

// The values one drawing is made with, fixed at its start. Coordinates are image pixels with the
// origin at the bottom-left corner and y upward; row 0 of the symbol is at the top.
struct DrawGeometry
{
    int width = 0;              // modules per side (w)
    float pixelResolution = 10; // module size in pixels (pr)
    float border = 20;          // quiet zone, 2 × pr
    float radius = 0;           // corner radius as a fraction of a side
    float pointRadius = 0;      // radius × pr
    int imageResolution = 0;    // side of the square image (R)
    std::int32_t pixelStyle = 0;
    std::int32_t controlPointsStyle = 0;

    friend bool operator==(const DrawGeometry&, const DrawGeometry&) = default;

    // Derives border, pointRadius and imageResolution as the drawing does (32-bit float, truncated).
    static DrawGeometry make(int width, float pixelResolution, float radius = 0, std::int32_t pixelStyle = 0,
                             std::int32_t controlPointsStyle = 0)
    {
        DrawGeometry g;
        g.width = width;
        g.pixelResolution = pixelResolution;
        g.radius = radius;
        g.pointRadius = radius * pixelResolution;
        g.border = 2 * pixelResolution;
        g.imageResolution = int(float(width) * pixelResolution + 2 * g.border);
        g.pixelStyle = pixelStyle;
        g.controlPointsStyle = controlPointsStyle;
        return g;
    }

    // Left edge of the cell of column j.
    float cellX(int column) const { return border + float(column) * pixelResolution; }
    // Bottom edge of the cell of row i.
    float cellY(int row) const { return border + float(width - 1 - row) * pixelResolution; }
    QPointF cellOrigin(int row, int column) const { return {cellX(column), cellY(row)}; }

    // s: the module size rounded up to a whole, even number of pixels.
    float evenSide() const
    {
        int s = int(std::ceil(pixelResolution));
        return float(s % 2 ? s + 1 : s);
    }

    // The three finder patterns with their separators, left to the finder routine when the finder
    // style is not 0.
    bool inFinderArea(int row, int column) const
    {
        return (row <= 7 && column <= 7) || (row <= 7 && column >= width - 7) || (row >= width - 7 && column <= 7);
    }
};

// The painter transform that puts the origin at the bottom-left corner of a side × side image with y
// upward.
inline QTransform yUpTransform(int side)
{
    return QTransform(1, 0, 0, -1, 0, side);
}

// Draws an image upright into a rectangle given in y-up coordinates of a painter that has the y-up
// transform: the image is not mirrored.
void drawImageUpright(QPainter& painter, const QRectF& rect, const QImage& image);

} // namespace wux
