#include "EngineTestSupport.h"
#include "engine/DrawGeometry.h"
#include "engine/ModulePainter.h"
#include "engine/ModuleShapes.h"
#include "engine/QRDraw.h"
#include "engine/QRGenerator.h"
#include "engine/QRFilter.h"
#include "engine/RandomSource.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

using namespace wux;

namespace {

QImage transparentLayer(int side, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage layer(side, side, format);
    layer.fill(Qt::transparent);
    return layer;
}

// The reference: the whole outline filled at once, antialiased, with the y-up transform.
QImage filledAtOnce(QImage layer, const QPainterPath& outline)
{
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(yUpTransform(layer.height()));
    painter.fillPath(outline, Qt::black);
    painter.end();
    return layer;
}

QImage painted(QImage layer, const QPainterPath& outline)
{
    ModulePainter(layer).fill(outline);
    return layer;
}

struct Difference
{
    int largest = 0;   // largest difference of one channel
    int differing = 0; // pixels with any channel more than 2 levels apart
    int covered = 0;   // pixels the reference covers at all
    int displaced = 0; // pixels that one leaves empty and the other covers by more than 2 levels
};

Difference compare(const QImage& reference, const QImage& actual)
{
    Difference d;
    for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x) {
            const QRgb a = reference.pixel(x, y);
            const QRgb b = actual.pixel(x, y);
            const int delta = std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                                        std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            d.largest = std::max(d.largest, delta);
            d.differing += delta > 2 ? 1 : 0;
            d.covered += qAlpha(a) > 0 ? 1 : 0;
            d.displaced += delta > 2 && (qAlpha(a) == 0 || qAlpha(b) == 0) ? 1 : 0;
        }
    }
    return d;
}

// The module outline of a real symbol in a pixel style at pr 10.
struct SymbolOutline
{
    DrawGeometry geometry;
    QPainterPath path;
    int darkModules = 0;

    SymbolOutline(int version, int pixelStyle, float radius)
    {
        QRGenerator generator;
        EXPECT_TRUE(test::encodeTextOfVersion(generator, version));
        const std::unique_ptr<QRFilter> filter = QRFilter::filterWithQRCode(generator.qrCode());
        geometry = DrawGeometry::make(filter->width(), 10, radius, pixelStyle, 0);
        DefaultRandomSource random(11);
        path = moduleShapesPath(geometry, filter->filter(), random);
        path.setFillRule(Qt::WindingFill);
        const int count = filter->width() * filter->width();
        for (int k = 0; k < count; ++k)
            darkModules += filter->filter()[k] >= 16 ? 1 : 0;
    }
};

} // namespace

// Every style, as the renderer draws it. Where shapes do not overlap the picture is that of one fill
// (within a level). Where they overlap on part of a pixel (the links of Chained, neighbouring turned
// squares of Rotated), separate fills combine by source-over while one fill adds the coverages up:
// such edge pixels may differ by up to a quarter of full coverage, in at most 6 % (Chained) or 2 %
// (Rotated) of the covered pixels, and no pixel is covered by one and left empty by the other.
TEST(ModulePainterTest, EveryStyleLooksLikeOneFillOfTheOutline)
{
    for (int style = 0; style <= 13; ++style) {
        const SymbolOutline outline(4, style, 0.25f);
        const QImage blank = transparentLayer(outline.geometry.imageResolution);
        const Difference d = compare(filledAtOnce(blank, outline.path), painted(blank, outline.path));
        ASSERT_GT(d.covered, 0) << style;
        EXPECT_EQ(d.displaced, 0) << "style " << style;
        if (style == 2 || style == 7) {
            EXPECT_LE(d.largest, 64) << "style " << style;
            EXPECT_LE(d.differing, d.covered * (style == 2 ? 6 : 2) / 100) << "style " << style;
        } else {
            EXPECT_LE(d.largest, 1) << "style " << style;
        }
    }
}

// Shapes on whole pixels that do not overlap come out exactly as one fill.
TEST(ModulePainterTest, PixelAlignedShapesAreExact)
{
    struct Case
    {
        int style;
        float radius;
    };
    const Case cases[] = {{0, 0}, {0, 0.5f}, {5, 0.5f}, {3, 0.25f}, {8, 0}};
    for (const Case& c : cases) {
        const SymbolOutline outline(2, c.style, c.radius);
        const QImage blank = transparentLayer(outline.geometry.imageResolution);
        const Difference d = compare(filledAtOnce(blank, outline.path), painted(blank, outline.path));
        EXPECT_LE(d.largest, 1) << "style " << c.style << " radius " << c.radius;
    }
}

TEST(ModulePainterTest, RepeatedShapesAreRasterisedOnce)
{
    // Classic squares at pr 10 all lie on whole pixels: one shape, stamped once per dark module.
    const SymbolOutline outline(10, 0, 0);
    QImage layer = transparentLayer(outline.geometry.imageResolution);
    ModulePainter painter(layer);
    painter.fill(outline.path);
    EXPECT_EQ(painter.spriteCount(), 1u);
    EXPECT_EQ(painter.stampCount(), std::size_t(outline.darkModules));
    // Rounded corners by neighbours: at most the 16 corner combinations.
    const SymbolOutline rounded(10, 0, 0.5f);
    QImage roundedLayer = transparentLayer(rounded.geometry.imageResolution);
    ModulePainter roundedPainter(roundedLayer);
    roundedPainter.fill(rounded.path);
    EXPECT_LE(roundedPainter.spriteCount(), 16u);
    EXPECT_GT(roundedPainter.spriteCount(), 1u);
}

// Shapes share a rasterisation when their points agree to 1/1024 pixel, halves rounded away from
// zero: a square, and a second one whose far corner is moved by a fraction of that step along x or y.
TEST(ModulePainterTest, ShapesAgreeingToTheKeyStepShareARasterisation)
{
    struct Case
    {
        double dx; // in 1/1024 pixel
        double dy;
        std::size_t sprites;
    };
    const Case cases[] = {{0.5, 0, 2},  {0.49, 0, 1}, {-0.5, 0, 1},  {-0.51, 0, 2}, {0, 0.5, 2},
                          {0, 0.49, 1}, {0, -0.5, 1}, {0, -0.51, 2}, {0.5, 0.5, 2}, {-0.5, -0.5, 1}};
    const auto square = [](QPainterPath& path, double x, double y, double right, double top) {
        path.moveTo(x, y);
        path.lineTo(right, y);
        path.lineTo(right, top);
        path.lineTo(x, top);
        path.lineTo(x, y);
    };
    for (const Case& c : cases) {
        QPainterPath outline;
        outline.setFillRule(Qt::WindingFill);
        square(outline, 2, 2, 5, 5);
        square(outline, 12, 2, 15 + c.dx / 1024, 5 + c.dy / 1024);
        QImage layer = transparentLayer(32);
        ModulePainter painter(layer);
        painter.fill(outline);
        EXPECT_EQ(painter.spriteCount(), c.sprites) << c.dx << ", " << c.dy;
        EXPECT_EQ(painter.stampCount(), 2u);
    }
}

TEST(ModulePainterTest, ComposesOverWhatIsThere)
{
    // Half-transparent red under a half-covered column: black source-over, as QPainter does.
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    outline.addRect(QRectF(2.5, 2, 4, 4));
    QImage layer = transparentLayer(10);
    layer.fill(qRgba(128, 0, 0, 128));
    const Difference d = compare(filledAtOnce(layer, outline), painted(layer, outline));
    EXPECT_LE(d.largest, 1);
    const QImage result = painted(layer, outline);
    // Row 5 from the top is y 4..5 up; column 2 is half covered, column 3 wholly.
    EXPECT_EQ(result.pixel(3, 5), qRgba(0, 0, 0, 255));
    EXPECT_NEAR(qAlpha(result.pixel(2, 5)), 128 + 64, 1);
    EXPECT_NEAR(qRed(result.pixel(2, 5)), 64, 1);
}

TEST(ModulePainterTest, AwkwardOutlines)
{
    struct Case
    {
        const char* name;
        QPainterPath path;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QPainterPath outside;
    outside.setFillRule(Qt::WindingFill);
    outside.addRect(QRectF(-5, -5, 10, 10)); // over the bottom-left corner
    outside.addRect(QRectF(28, 28, 10, 10)); // over the top-right corner
    outside.addRect(QRectF(100, 100, 4, 4)); // wholly outside
    QPainterPath huge;
    huge.setFillRule(Qt::WindingFill);
    huge.addRect(QRectF(-100, -100, 230, 230)); // larger than the layer
    huge.addRect(QRectF(3, 3, 2, 2));
    // QPainterPath refuses such points when they are added, not when they are moved there.
    QPainterPath broken;
    broken.setFillRule(Qt::WindingFill);
    broken.moveTo(1, 1);
    broken.lineTo(5, 5);
    broken.lineTo(5, 1);
    broken.setElementPositionAt(0, nan, 1);
    broken.addRect(QRectF(10, 10, 3, 3));
    QPainterPath degenerate;
    degenerate.setFillRule(Qt::WindingFill);
    degenerate.moveTo(4, 4);
    degenerate.lineTo(8, 4); // no area
    degenerate.moveTo(9, 9);
    degenerate.addRect(QRectF(12.25, 12.75, 3.5, 2.25));
    // Holes: the odd-even rule, or a subpath running the other way, is left to QPainter.
    QPainterPath oddEven;
    oddEven.addRect(QRectF(2, 2, 20, 20));
    oddEven.addRect(QRectF(6.5, 6.5, 5, 5));
    QPainterPath otherWay;
    otherWay.setFillRule(Qt::WindingFill);
    otherWay.addRect(QRectF(2, 2, 20, 20));
    otherWay.moveTo(6.5, 6.5);
    otherWay.lineTo(6.5, 11.5);
    otherWay.lineTo(11.5, 11.5);
    otherWay.lineTo(11.5, 6.5);
    otherWay.closeSubpath();
    const Case cases[] = {{"empty", QPainterPath()},  {"outside", outside},  {"huge", huge},
                          {"degenerate", degenerate}, {"odd-even", oddEven}, {"other way", otherWay}};
    for (const Case& c : cases) {
        const QImage blank = transparentLayer(32);
        const Difference d = compare(filledAtOnce(blank, c.path), painted(blank, c.path));
        EXPECT_LE(d.largest, 1) << c.name;
    }
    // Points that are not numbers leave their subpath out and the rest drawn.
    const QImage result = painted(transparentLayer(32), broken);
    EXPECT_EQ(result.pixel(11, 32 - 12), qRgba(0, 0, 0, 255));
    EXPECT_EQ(result.pixel(3, 32 - 3), qRgba(0, 0, 0, 0));
}

TEST(ModulePainterTest, OtherLayerFormatsAreFilledThroughQPainter)
{
    const SymbolOutline outline(1, 1, 0.25f);
    const QImage blank = transparentLayer(outline.geometry.imageResolution, QImage::Format_ARGB32);
    const QImage result = painted(blank, outline.path);
    EXPECT_EQ(result.format(), QImage::Format_ARGB32);
    EXPECT_EQ(result, filledAtOnce(blank, outline.path));
}

// The coloured code layer is the colour layer over white, cut to the module layer: the same bytes as
// the three painter steps, for a translucent gradient fill, an inner shadow and two redraws (the
// second draws over the kept layer).
TEST(ModulePainterTest, ColouredCodeIsTheColourCutToTheModules)
{
    QRGenerator generator;
    generator.setStringToEncode(QStringLiteral("layer composition"));
    QRDraw draw;
    draw.setDrawToCanvas(false);
    draw.setColorStyle(1);
    draw.setColor1(Color::fromSrgb(0.8, 0.1, 0.1, 0.5));
    draw.setColor2(Color::fromSrgb(0.1, 0.1, 0.6));
    draw.setInnerShadowColor(Color::black());
    draw.setInnerShadowSize(2.5f);
    draw.setHasInnerShadow(1);
    draw.setRadius(0.3f);
    draw.setPixelStyle(2);
    draw.setQRCode(generator.qrCode(), generator.controlPoints(), generator.mainControlPoints());
    for (int pass = 0; pass < 2; ++pass) {
        draw.setColorGradientOrientation(30 + 60 * pass);
        ASSERT_FALSE(draw.imgColoredQRCode().isNull());
        const int side = draw.imgColoredQRCode().width();
        QImage expected(side, side, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::white);
        QPainter painter(&expected);
        painter.drawImage(0, 0, draw.imgFarba());
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, draw.imgQRPixels());
        painter.end();
        EXPECT_EQ(draw.imgColoredQRCode(), expected) << "pass " << pass;
    }
}

// The inner shadow's hole image is built as the inverted module alpha in premultiplied white; for
// every alpha level that is exactly what a destination-out of the modules over white gives.
TEST(ModulePainterTest, InvertedAlphaIsTheShapesCutOutOfWhite)
{
    QImage shapes(256, 1, QImage::Format_ARGB32_Premultiplied);
    for (int a = 0; a < 256; ++a)
        shapes.setPixel(a, 0, qRgba(0, 0, 0, a));
    QImage cut(256, 1, QImage::Format_ARGB32_Premultiplied);
    cut.fill(Qt::white);
    QPainter painter(&cut);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.drawImage(QPointF(0, 0), shapes);
    painter.end();
    for (int a = 0; a < 256; ++a) {
        const auto inverted = std::uint32_t(255 - a) * 0x01010101u;
        EXPECT_EQ(cut.pixel(a, 0), inverted) << "alpha " << a;
    }
}

// Redraws reuse the layers of an unchanged size: each picture is the one a new drawing makes, and
// a picture somebody still holds is left as it was.
TEST(ModulePainterTest, RedrawsLookLikeNewDrawings)
{
    QRGenerator generator;
    generator.setStringToEncode(QStringLiteral("redrawn over the old layers"));
    const auto designed = [&generator](QRDraw& draw, int pixelStyle, int angle) {
        draw.setDrawToCanvas(false);
        draw.setColorStyle(1);
        draw.setColor1(Color::fromSrgb(0.1, 0.1, 0.5));
        draw.setColor2(Color::black());
        draw.setColorGradientOrientation(angle);
        draw.setBgStyle(2);
        draw.setBgColor1(Color::white());
        draw.setBgColor2(Color::fromSrgb(0.9, 0.9, 1));
        draw.setInnerShadowColor(Color::black());
        draw.setInnerShadowSize(2.5f);
        draw.setHasInnerShadow(1);
        draw.setOuterShadowColor(Color::fromSrgb(0.2, 0, 0));
        draw.setOuterShadowSize(2.5f);
        draw.setHasOuterShadow(1);
        draw.setRadius(0.25f);
        draw.setPixelStyle(pixelStyle);
        draw.setQRCode(generator.qrCode(), generator.controlPoints(), generator.mainControlPoints());
        draw.setPixelResolution(6);
    };
    QRDraw draw;
    designed(draw, 0, 45);
    const QImage held = draw.qrFinalImage();
    const QImage heldCopy = held.copy();
    ASSERT_FALSE(held.isNull());
    struct Step
    {
        int pixelStyle;
        int angle;
    };
    for (const Step step : {Step {2, 45}, Step {9, 120}, Step {0, 45}}) {
        designed(draw, step.pixelStyle, step.angle);
        QRDraw fresh;
        designed(fresh, step.pixelStyle, step.angle);
        EXPECT_EQ(draw.qrFinalImage(), fresh.qrFinalImage()) << "style " << step.pixelStyle;
        EXPECT_EQ(draw.imgQRPixels(), fresh.imgQRPixels()) << "style " << step.pixelStyle;
    }
    EXPECT_EQ(held, heldCopy);
}
