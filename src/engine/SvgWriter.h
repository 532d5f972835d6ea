#pragma once

#include "DrawGeometry.h"
#include "RandomSource.h"
#include "document/SvgDocument.h"
#include "platform/Color.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace wux {

class ControlPoints;

// One fill of the document: style 0 to 5, two colours and the orientation angle in degrees.
struct SvgFill
{
    std::int32_t style = 0;
    Color color1;
    Color color2;
    std::int32_t angle = 0;
};

// One shadow: written only when it is on and has a colour, as the raster shadow is drawn.
struct SvgShadow
{
    bool isOn = false;
    std::optional<Color> color;
    float size = 0;
    std::int32_t angle = 0;
};

struct SvgEyeColors
{
    std::int32_t colorType = 0; // 0 none, 1 finders, 2 finders and alignment centres, 3 one per finder
    std::int32_t areaType = 0;  // 0 pupils, 1 whole finders, 2 outer rings
    Color primary;
    Color second;
    Color third;
};

struct SvgLogo
{
    QImage image; // no logo when null
    SvgDocument document;
    std::int32_t layout = 0;
    std::int32_t sizePercent = 0;
};

// The renderer's values one document is written from, as the last drawing left them.
struct SvgDrawing
{
    DrawGeometry geometry;
    const std::uint8_t* mask = nullptr; // geometry.width² neighbour mask bytes
    const ControlPoints* mainControlPoints = nullptr;
    const ControlPoints* smallControlPoints = nullptr;
    SvgFill background;
    SvgFill foreground;
    SvgShadow outerShadow;
    SvgShadow innerShadow;
    SvgEyeColors eyeColors;
    SvgLogo logo;
};

// The PNG bytes of a seasonal image by name ("heart_1.png"); empty when there is none.
using SeasonalDataLoader = std::function<QByteArray(const QString& name)>;
QByteArray loadSeasonalPngData(const QString& name);

// The whole SVG 1.1 document, UTF-8. random draws the rotations of pixel style 7; the seasonal
// images are picked with a generator seeded with seasonalSeed. Empty without a mask or a size.
QByteArray svgQRDocument(const SvgDrawing& drawing, bool transparent, RandomSource& random, std::uint32_t seasonalSeed,
                         const SeasonalDataLoader& load = loadSeasonalPngData);

// The gradient vector (x1, y1, x2, y2) in percent for an orientation angle in degrees.
std::array<int, 4> svgGradientVector(std::int32_t angle);

// The offset (dx, dy) of a shadow filter in the y-down frame.
QPointF svgShadowOffset(float size, std::int32_t angle, float pixelResolution);

// The logo's rectangle in the document (y down), and the natural size it is scaled from.
struct SvgLogoFrame
{
    QRectF rect;
    QSizeF naturalSize;
};
// Fitted and centred as the raster places the logo of that layout. Nothing when there is no logo or
// its fitted size is empty. rootSize holds the numbers read from the SVG document's root element, or
// nothing without a usable one.
std::optional<SvgLogoFrame> svgLogoFrame(const DrawGeometry& g, const QImage& image, std::optional<QSizeF> rootSize,
                                         std::int32_t layout, std::int32_t sizePercent);

// The leading number of an attribute text ("200px" gives 200); 0 when it starts with none.
double leadingNumber(const QString& text);

// The XML text of the document's root svg element, re-serialised without the prolog; entity
// references that stay unresolved are dropped, nothing external is loaded. Empty when the root
// element is no svg element or the text is not well-formed. rootSize receives its width and height.
QByteArray svgRootElementText(const QByteArray& xml, QSizeF* rootSize);

} // namespace wux
