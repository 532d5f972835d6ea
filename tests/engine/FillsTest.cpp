/*
 * Paints background fills into a 290-pixel image and checks single pixels against the colours the
 * geometry predicts. Each test goes through a helper that sets up the y-up transform and calls
 * paintFill, while the pixels are read with rows counted from the top. Gradients run from red to
 * black, so the red channel alone tells how far along the gradient a pixel lies. The angle
 * conversion, the band's path and the turning centre are also tested directly, without painting.
 */
#include "engine/Fills.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace wux;

namespace {

const Color kRed = Color::fromSrgb(1, 0, 0);
const Color kBlue = Color::fromSrgb(0, 0, 1);
const Color kBlack = Color::fromSrgb(0, 0, 0);

// 25 modules at 10 pixels: a 290-pixel square with a 20-pixel quiet zone.
DrawGeometry geometry25()
{
    return DrawGeometry::make(25, 10);
}

QImage painted(const FillParameters& fill, const DrawGeometry& g = geometry25())
{
    QImage image(g.imageResolution, g.imageResolution, QImage::Format_ARGB32_Premultiplied);
    // Starting from clear pixels makes an unpainted spot visible: the alpha check of the linear
    // gradient would find 0 there.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Fills are described with y upward, while image rows count downward. Without this transform
    // top and bottom would be swapped in the expectations below.
    painter.setTransform(yUpTransform(g.imageResolution));
    paintFill(painter, g, fill);
    painter.end();
    return image;
}

// Red share of a pixel of a red-to-black gradient, 0 to 255.
int red(const QImage& image, int x, int row)
{
    return qRed(image.pixel(x, row));
}

} // namespace

// The result is brought into the range 0 to 359: 270 - 345 = -75 becomes 285, and 270 + 345 = 615
// becomes 255. Inputs a full turn apart, such as -15 and 345, give the same direction.
TEST(FillsTest, DrawingAngleIsTwoSeventyMinusTheAngle)
{
    const std::pair<int, int> cases[] = {{0, 270}, {90, 180},   {180, 90},  {270, 0},  {345, 285},
                                         {-90, 0}, {-345, 255}, {360, 270}, {-15, 285}};
    for (const auto& [angle, expected] : cases)
        EXPECT_EQ(fillDrawingAngle(angle), expected) << angle;
}

// Angle 0 draws at 270 degrees, which is downward with y up, so colour 1 sits at the top. Angle 90
// draws at 180 degrees, to the left, so it sits at the right.
TEST(FillsTest, LinearGradientRunsFromTheFirstColourInTheAngleDirection)
{
    // Where colour 1 (red) is strongest and colour 2 (black) strongest, as (x, row) of the image.
    struct Case
    {
        int angle;
        QPoint redPixel;
        QPoint blackPixel;
    };
    const Case cases[] = {
        {0, {145, 0}, {145, 289}},   // red at the top
        {90, {289, 145}, {0, 145}},  // red at the right
        {180, {145, 289}, {145, 0}}, // red at the bottom
        {270, {0, 145}, {289, 145}}, // red at the left
    };
    for (const Case& c : cases) {
        const QImage image = painted({LinearFill, kRed, kBlack, c.angle});
        // A pixel is sampled at its middle, half a pixel inside the edge, so the end colours are
        // checked with a small tolerance.
        EXPECT_GE(red(image, c.redPixel.x(), c.redPixel.y()), 250) << c.angle;
        EXPECT_LE(red(image, c.blackPixel.x(), c.blackPixel.y()), 5) << c.angle;
        EXPECT_NEAR(red(image, 145, 145), 128, 4) << c.angle;
        EXPECT_EQ(qAlpha(image.pixel(c.blackPixel)), 255);
    }
}

TEST(FillsTest, DiagonalGradientReachesBothCorners)
{
    // Angle 45 draws at 225 degrees: from the top-right corner to the bottom-left one.
    const QImage image = painted({LinearFill, kRed, kBlack, 45});
    EXPECT_GE(red(image, 289, 0), 250);
    EXPECT_LE(red(image, 0, 289), 5);
    // The bottom-right corner is equally far from both ends of the diagonal, so it must show the
    // half-way colour.
    EXPECT_NEAR(red(image, 289, 289), 128, 4);
}

TEST(FillsTest, UnknownStyleDrawsAsLinear)
{
    // Whole images are compared, so an unknown style has to honour the angle and both colours too
    // and not just avoid failing.
    for (const int style : {6, -1, 99})
        EXPECT_EQ(painted({style, kRed, kBlue, 90}), painted({LinearFill, kRed, kBlue, 90})) << style;
}

TEST(FillsTest, RadialGradientFromCentreToCorners)
{
    // Two angles with the same expectations: turning must not affect a radial fill. Its radius
    // reaches the corners, 145√2 or about 205 pixels, so the middle of an edge lies 0.707 of the
    // way out and keeps a red of about 74.
    for (const int angle : {0, 135}) {
        const QImage image = painted({RadialFill, kRed, kBlack, angle});
        EXPECT_GE(red(image, 145, 145), 250);
        EXPECT_LE(red(image, 0, 0), 8);
        EXPECT_LE(red(image, 289, 289), 8);
        // Half way to a corner along an edge's middle: 145 / (145 √2) of the way.
        EXPECT_NEAR(red(image, 0, 145), int(255 * (1 - 1 / std::numbers::sqrt2)), 6);
    }
}

TEST(FillsTest, MirroredLinearHasTheSecondColourInTheMiddle)
{
    // Colour 1 stands at both ends and colour 2 in the centre, so the two halves mirror each
    // other.
    const QImage image = painted({MirroredLinearFill, kRed, kBlack, 0});
    EXPECT_GE(red(image, 145, 0), 250);
    EXPECT_LE(red(image, 145, 145), 5);
    EXPECT_GE(red(image, 145, 289), 250);
}

TEST(FillsTest, PlainFillUsesTheFirstColourOrWhite)
{
    EXPECT_EQ(painted({PlainFill, kBlue, kRed, 0}).pixel(7, 200), qRgb(0, 0, 255));
    // A missing first colour gives white; the second colour is red here to show that it does not
    // step in.
    const QImage missing = painted({PlainFill, std::nullopt, kRed, 0});
    EXPECT_EQ(missing.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(missing.pixel(289, 289), qRgb(255, 255, 255));
}

TEST(FillsTest, BandLiesBetweenTheFinderPatterns)
{
    const DrawGeometry g = geometry25();
    // At angle 0 the band is vertical: x from 8 pr + border = 100 to 190.
    const QImage vertical = painted({BandFill, kRed, kBlue, 0});
    // Rows at the top, middle and bottom show that the band crosses the full height. The sampled
    // columns lie just beside the edges at 100 and 190.
    for (const int row : {0, 145, 289}) {
        EXPECT_EQ(vertical.pixel(50, row), qRgb(255, 0, 0)) << row;
        EXPECT_EQ(vertical.pixel(99, row), qRgb(255, 0, 0)) << row;
        EXPECT_EQ(vertical.pixel(101, row), qRgb(0, 0, 255)) << row;
        EXPECT_EQ(vertical.pixel(188, row), qRgb(0, 0, 255)) << row;
        EXPECT_EQ(vertical.pixel(191, row), qRgb(255, 0, 0)) << row;
        EXPECT_EQ(vertical.pixel(250, row), qRgb(255, 0, 0)) << row;
    }
    // At angle 90 it is horizontal.
    const QImage horizontal = painted({BandFill, kRed, kBlue, 90});
    EXPECT_EQ(horizontal.pixel(0, 145), qRgb(0, 0, 255));
    EXPECT_EQ(horizontal.pixel(289, 145), qRgb(0, 0, 255));
    EXPECT_EQ(horizontal.pixel(145, 50), qRgb(255, 0, 0));
    EXPECT_EQ(horizontal.pixel(145, 250), qRgb(255, 0, 0));
    // The band's geometry before clipping: turned about (145, 145), longer than the square.
    const QRectF bounds = bandFillPath(g, fillDrawingAngle(0)).boundingRect();
    // The height is 1.5 × 290 = 435, centred on 145, so it starts at 145 - 217.5 = -72.5. Half the
    // length exceeds the 205 pixels from the centre to a corner, so a turned band still spans the
    // square.
    EXPECT_DOUBLE_EQ(bounds.left(), 100);
    EXPECT_DOUBLE_EQ(bounds.width(), 90);
    EXPECT_DOUBLE_EQ(bounds.top(), -72.5);
    EXPECT_DOUBLE_EQ(bounds.height(), 435);
}

TEST(FillsTest, BandAndQuadrantsFallBackToWhiteAndGrey)
{
    // The defaults differ by role: the first colour falls back to white and the second to grey
    // 128, so the pattern stays visible when both are missing.
    const QImage band = painted({BandFill, std::nullopt, std::nullopt, 0});
    EXPECT_EQ(band.pixel(50, 145), qRgb(255, 255, 255));
    EXPECT_EQ(band.pixel(145, 145), qRgb(128, 128, 128));
    const QImage quadrants = painted({QuadrantsFill, std::nullopt, std::nullopt, 0});
    EXPECT_EQ(quadrants.pixel(50, 50), qRgb(128, 128, 128));
    EXPECT_EQ(quadrants.pixel(250, 50), qRgb(255, 255, 255));
}

TEST(FillsTest, QuadrantsFillTwoOppositeQuarters)
{
    // (angle, colour-2 quarters as image pixels, colour-1 quarters)
    struct Case
    {
        int angle;
        QPoint second[2];
        QPoint first[2];
    };
    // Angles 90 and 270 share their expectation, because half a turn maps each pair of opposite
    // quarters onto itself. The sample points lie well away from the dividing lines at 145.
    const Case cases[] = {
        {0, {{50, 50}, {250, 250}}, {{250, 50}, {50, 250}}},   // top-left and bottom-right
        {270, {{250, 50}, {50, 250}}, {{50, 50}, {250, 250}}}, // top-right and bottom-left
        {90, {{250, 50}, {50, 250}}, {{50, 50}, {250, 250}}},
    };
    for (const Case& c : cases) {
        const QImage image = painted({QuadrantsFill, kRed, kBlue, c.angle});
        for (const QPoint& p : c.second)
            EXPECT_EQ(image.pixel(p), qRgb(0, 0, 255)) << c.angle << " " << p.x() << "," << p.y();
        for (const QPoint& p : c.first)
            EXPECT_EQ(image.pixel(p), qRgb(255, 0, 0)) << c.angle << " " << p.x() << "," << p.y();
    }
}

TEST(FillsTest, TurningCentreIsRoundedDown)
{
    // An odd side of 251 would have its centre at 125.5; the turning point is kept on a whole
    // pixel, 125.
    EXPECT_EQ(fillTurningCentre(251), QPointF(125, 125));
    EXPECT_EQ(fillTurningCentre(290), QPointF(145, 145));
}

TEST(FillsTest, NothingIsPaintedWithoutASize)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawGeometry g;
    // The image has real pixels while the geometry has no size, so anything painted in spite of
    // that would show at (0, 0).
    g.imageResolution = 0;
    paintFill(painter, g, {PlainFill, kRed, kRed, 0});
    painter.end();
    EXPECT_EQ(image.pixel(0, 0), qRgba(0, 0, 0, 0));
}
