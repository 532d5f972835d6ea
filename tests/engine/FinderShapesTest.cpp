/*
 * Checks the outlines of the three finder patterns, how they are drawn into a symbol layer, and
 * the areas that colour them separately. A finder is described in a local frame 11 modules wide,
 * in which it covers 2 to 9, and finderOrigin moves that frame to its place in the image. Outlines
 * are compared as text at module size 1, then drawn onto a black layer whose cleared and refilled
 * pixels are sampled in the same module units. Direction matters as well: the collected outline
 * relies on opposite windings to keep the gap between ring and pupil open. The colour tests
 * compare rectangles and colours from eyeColorAreas before painting them once.
 */
#include "EngineTestSupport.h"
#include "engine/ControlPoints.h"
#include "engine/DrawGeometry.h"
#include "engine/FinderShapes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <string>
#include <vector>

using namespace wux;

namespace {

// "M x y", "L x y" and "C x1 y1 x2 y2 x y" for each element, separated by spaces.
std::string describe(const QPainterPath& path)
{
    std::string text;
    const auto number = [](qreal value) {
        // Six significant digits print 8.75 and 9 as written in the tables and hide the last-digit
        // noise of floating-point sums.
        QString s = QString::number(value, 'g', 6);
        return s.toStdString();
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (!text.empty())
            text += ' ';
        if (e.isMoveTo()) {
            text += "M " + number(e.x) + ' ' + number(e.y);
        } else if (e.isLineTo()) {
            text += "L " + number(e.x) + ' ' + number(e.y);
        } else if (e.isCurveTo()) {
            // Qt stores a cubic curve as three elements: the curve element holds the first control
            // point, and the next two hold the second control point and the end.
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            text += "C " + number(e.x) + ' ' + number(e.y) + ' ' + number(c2.x) + ' ' + number(c2.y) + ' ' +
                number(end.x) + ' ' + number(end.y);
            // Skips the two data elements already printed; the loop's own step moves past the
            // third.
            i += 2;
        }
    }
    return text;
}

// Twice the signed area of a subpath's polygon: negative when it runs clockwise with y upward.
qreal signedArea(const QPainterPath& path)
{
    const QPolygonF polygon = path.toFillPolygon();
    // Sums the cross products of neighbouring points. The unit square (0,0), (0,1), (1,1), (1,0),
    // (0,0) runs clockwise and gives 0 - 1 - 1 + 0 = -2. The loop relies on a polygon that ends
    // where it began.
    qreal area = 0;
    for (int i = 0; i + 1 < polygon.size(); ++i)
        area += polygon[i].x() * polygon[i + 1].y() - polygon[i + 1].x() * polygon[i].y();
    return area;
}

// The expected path is the text that describe produces, so a mismatch prints as readable path
// commands.
struct LevelCase
{
    int style;
    int level;
    int finder;
    const char* path;
};

std::shared_ptr<const ControlPoints> finderPoints(int width)
{
    // Each point names the left column and the bottom row of a finder's 3 × 3 pupil, with rows
    // counted downward. For 21 modules these are (2, 4), (2, 18) and (16, 4): top-left,
    // bottom-left, top-right. The colour tests depend on this order.
    const QRPoint points[] = {{2, 4}, {2, width - 3}, {width - 5, 4}};
    return ControlPoints::pointsWithQRPoints(points, 3);
}

// A y-up layer of the geometry's size, filled with one colour.
QImage layer(const DrawGeometry& g, QColor fill)
{
    QImage image(g.imageResolution, g.imageResolution, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// The pixel under a y-up point.
QRgb pixelAt(const QImage& image, qreal x, qreal y)
{
    // Turns y around, since images count rows from the top: y = 15.5 in a 250-pixel image is row
    // 234.
    return image.pixel(int(x), int(image.height() - y));
}

// The pixel at a point of a finder's local frame, in module units.
QRgb localPixel(const QImage& image, const DrawGeometry& g, int finder, qreal u, qreal v)
{
    const QPointF origin = finderOrigin(finder, g);
    return pixelAt(image, origin.x() + u * g.pixelResolution, origin.y() + v * g.pixelResolution);
}

QImage drawFinders(const DrawGeometry& g, const ControlPoints* points, QPainterPath* outline = nullptr)
{
    // A black layer shows both effects of the drawing: the areas it clears and the parts it fills
    // again.
    QImage image = layer(g, Qt::black);
    QPainterPath path;
    {
        // The inner scope ends the painter before the image is returned and read.
        QPainter painter(&image);
        painter.setTransform(yUpTransform(g.imageResolution));
        drawControlPointsStyle(painter, g, points, path);
    }
    if (outline)
        *outline = path;
    return image;
}

constexpr QRgb black = 0xff000000;
constexpr QRgb clear = 0x00000000;

} // namespace

// Level 0 is the outer edge of the ring from 2 to 9, level 1 its inner edge from 3 to 8, level 2
// the pupil from 4 to 7. Some styles overshoot these lines, such as 1.9 to 9.1 in style 6. Style 3
// keeps one sharp corner, the one facing the middle of the symbol, which is why its three finders
// have separate rows.
TEST(FinderShapes, LevelOutlinesInModuleUnits)
{
    const LevelCase cases[] = {
        {1, 0, BottomLeftFinder,
         "M 9 7 L 9 4 C 9 0.5 10.5 2 7 2 L 4 2 C 0.5 2 2 0.5 2 4 L 2 7 C 2 10.5 0.5 9 4 9 L 7 9 C 10.5 9 9 10.5 9 7"},
        {1, 2, TopRightFinder,
         "M 7 6 L 7 5 C 7 3.5 7.5 4 6 4 L 5 4 C 3.5 4 4 3.5 4 5 L 4 6 C 4 7.5 3.5 7 5 7 L 6 7 C 7.5 7 7 7.5 7 6"},
        {2, 0, TopLeftFinder,
         "M 7 9 C 8.5 9 9 8.5 9 7 L 9 4 C 9 2.5 8.5 2 7 2 L 4 2 C 2.5 2 2 2.5 2 4 L 2 7 C 2 8.5 2.5 9 4 9 L 7 9"},
        {2, 1, TopLeftFinder,
         "M 7 8 L 4 8 C 3.5 8 3 7.5 3 7 L 3 4 C 3 3.5 3.5 3 4 3 L 7 3 C 7.5 3 8 3.5 8 4 L 8 7 C 8 7.5 7.5 8 7 8"},
        {3, 0, BottomLeftFinder, "M 9 9 L 9 4 C 9 2.5 8.5 2 7 2 L 4 2 C 2.5 2 2 2.5 2 4 L 2 7 C 2 8.5 2.5 9 4 9 L 9 9"},
        {3, 0, TopLeftFinder, "M 7 9 C 8.5 9 9 8.5 9 7 L 9 2 L 4 2 C 2.5 2 2 2.5 2 4 L 2 7 C 2 8.5 2.5 9 4 9 L 7 9"},
        {3, 0, TopRightFinder, "M 7 9 C 8.5 9 9 8.5 9 7 L 9 4 C 9 2.5 8.5 2 7 2 L 2 2 L 2 7 C 2 8.5 2.5 9 4 9 L 7 9"},
        // Level 1 rounds its corners with radius 1, as level 2 does.
        {3, 1, BottomLeftFinder, "M 8 8 L 8 4 C 8 3.5 7.5 3 7 3 L 4 3 C 3.5 3 3 3.5 3 4 L 3 7 C 3 7.5 3.5 8 4 8 L 8 8"},
        {3, 2, TopLeftFinder, "M 6 7 C 6.5 7 7 6.5 7 6 L 7 4 L 5 4 C 4.5 4 4 4.5 4 5 L 4 6 C 4 6.5 4.5 7 5 7 L 6 7"},
        {4, 0, TopRightFinder,
         "M 8.75 8.75 C 9.5 6.75 9.5 4.25 8.75 2.25 C 6.75 1.5 4.25 1.5 2.25 2.25 C 1.5 4.25 1.5 6.75 2.25 8.75 "
         "C 4.25 9.5 6.75 9.5 8.75 8.75"},
        {4, 2, BottomLeftFinder,
         "M 6.75 6.75 C 7 5.75 7 5.25 6.75 4.25 C 5.75 4 5.25 4 4.25 4.25 C 4 5.25 4 5.75 4.25 6.75 "
         "C 5.25 7 5.75 7 6.75 6.75"},
        {5, 0, BottomLeftFinder,
         "M 8.75 8.75 C 9.5 3.25 9.5 7.75 8.75 2.25 C 3.25 1.5 7.75 1.5 2.25 2.25 C 1.5 7.75 1.5 3.25 2.25 8.75 "
         "C 7.75 9.5 3.25 9.5 8.75 8.75"},
        {6, 0, TopLeftFinder,
         "M 7.35 9.1 L 9.1 7.35 L 9.1 3.65 L 7.35 1.9 L 3.65 1.9 L 1.9 3.65 L 1.9 7.35 L 3.65 9.1 "
         "L 7.35 9.1"},
        {6, 1, TopLeftFinder,
         "M 6.85 8.1 L 8.1 6.85 L 8.1 4.15 L 6.85 2.9 L 4.15 2.9 L 2.9 4.15 L 2.9 6.85 L 4.15 8.1 "
         "L 6.85 8.1"},
        {9, 0, BottomLeftFinder, "M 7.75 9.1 L 9.5 5.5 L 7.75 1.9 L 3.25 1.9 L 1.5 5.5 L 3.25 9.1 L 7.75 9.1"},
        {9, 2, BottomLeftFinder, "M 6.75 7.1 L 7.5 5.5 L 6.75 3.9 L 4.25 3.9 L 3.5 5.5 L 4.25 7.1 L 6.75 7.1"},
    };
    for (const LevelCase& c : cases) {
        EXPECT_EQ(describe(finderLevelPath(c.style, c.level, c.finder, 1, QPointF(0, 0))), c.path)
            << "style " << c.style << " level " << c.level << " finder " << c.finder;
    }
}

TEST(FinderShapes, PathsScaleWithTheModuleSizeAndMoveWithTheOrigin)
{
    // 21 modules plus the quiet zone give 250 pixels. The 11-module frame takes 110 of them, so
    // the far origins lie at 250 - 110 = 140.
    const DrawGeometry g = DrawGeometry::make(21, 10);
    EXPECT_EQ(finderOrigin(BottomLeftFinder, g), QPointF(0, 0));
    EXPECT_EQ(finderOrigin(TopLeftFinder, g), QPointF(0, 140));
    EXPECT_EQ(finderOrigin(TopRightFinder, g), QPointF(140, 140));

    // Each coordinate is the unit value times 10 plus 140: 7.35 becomes 213.5 and 9.1 becomes 231.
    EXPECT_EQ(describe(finderLevelPath(6, 0, TopRightFinder, 10, finderOrigin(TopRightFinder, g))),
              "M 213.5 231 L 231 213.5 L 231 176.5 L 213.5 159 L 176.5 159 L 159 176.5 L 159 213.5 L 176.5 231 "
              "L 213.5 231");
    // Nothing is rounded to whole pixels.
    EXPECT_EQ(describe(finderLevelPath(9, 1, BottomLeftFinder, 3, QPointF(0, 0))),
              "M 21.75 24.3 L 25.5 16.5 L 21.75 8.7 L 11.25 8.7 L 7.5 16.5 L 11.25 24.3 L 21.75 24.3");
}

// Style 2 is left out of the loop because its level 1 runs the other way. The styles listed give
// all levels in one direction, so the gap must be reversed when the outline is put together.
TEST(FinderShapes, EveryLevelOutlineRunsClockwise)
{
    for (const int style : {1, 3, 4, 5, 6, 9}) {
        for (int level = 0; level <= 2; ++level) {
            for (const int finder : {BottomLeftFinder, TopLeftFinder, TopRightFinder}) {
                const QPainterPath path = finderLevelPath(style, level, finder, 1, QPointF(0, 0));
                EXPECT_LT(signedArea(path), 0) << style << " " << level << " " << finder;
            }
        }
    }
    // The ring of styles 2, 7 and 8: outer clockwise, inner counter-clockwise.
    EXPECT_LT(signedArea(finderLevelPath(2, 0, TopLeftFinder, 1, QPointF(0, 0))), 0);
    EXPECT_GT(signedArea(finderLevelPath(2, 1, TopLeftFinder, 1, QPointF(0, 0))), 0);
}

TEST(FinderShapes, PupilsOfTheRingStyles)
{
    // Pupils in module units. All three are centred on 5.5, with sides of 3, 3.5 and 4.
    const QRectF expected[] = {{4, 4, 3, 3}, {3.75, 3.75, 3.5, 3.5}, {3.5, 3.5, 4, 4}};
    const int styles[] = {2, 7, 8};
    for (int i = 0; i < 3; ++i) {
        const QPainterPath pupil = finderLevelPath(styles[i], 2, BottomLeftFinder, 10, QPointF(0, 0));
        const QRectF bounds = pupil.boundingRect();
        // A bounding box built from curves carries rounding noise, so it is compared within a tiny
        // tolerance.
        EXPECT_NEAR(bounds.x(), expected[i].x() * 10, 1e-9) << styles[i];
        EXPECT_NEAR(bounds.y(), expected[i].y() * 10, 1e-9) << styles[i];
        EXPECT_NEAR(bounds.width(), expected[i].width() * 10, 1e-9) << styles[i];
        EXPECT_NEAR(bounds.height(), expected[i].height() * 10, 1e-9) << styles[i];
    }
    // Style 8's pupil is a circle of diameter 4: the square's corner is outside it.
    const QPainterPath circle = finderLevelPath(8, 2, BottomLeftFinder, 10, QPointF(0, 0));
    // The point (36, 36) lies 19√2, about 26.9, from the centre (55, 55), while the radius is 20.
    // It would be inside a square of the same bounds.
    EXPECT_FALSE(circle.contains(QPointF(36, 36)));
    EXPECT_TRUE(circle.contains(QPointF(55, 55)));
    // Style 2's pupil has corner radii of 0.6 modules.
    const QPainterPath rounded = finderLevelPath(2, 2, BottomLeftFinder, 10, QPointF(0, 0));
    // The corner's arc has its centre at (46, 46) and radius 6. The point (40.5, 40.5) is about
    // 7.8 away and so cut off, while (42, 46.5) lies past the arc on the straight edge.
    EXPECT_FALSE(rounded.contains(QPointF(40.5, 40.5)));
    EXPECT_TRUE(rounded.contains(QPointF(42, 46.5)));
}

TEST(FinderShapes, NoPathForUnknownInput)
{
    // Styles outside 1 to 9 give an empty path, not a default shape. The same holds for levels
    // outside 0 to 2 and an unknown finder.
    for (const int style : {0, -1, 10, 12}) {
        EXPECT_TRUE(finderLevelPath(style, 0, TopLeftFinder, 10, QPointF(0, 0)).isEmpty()) << style;
        EXPECT_TRUE(finderRingPath(style, 10, QPointF(0, 0)).isEmpty()) << style;
    }
    EXPECT_TRUE(finderLevelPath(1, 3, TopLeftFinder, 10, QPointF(0, 0)).isEmpty());
    EXPECT_TRUE(finderLevelPath(1, -1, TopLeftFinder, 10, QPointF(0, 0)).isEmpty());
    EXPECT_TRUE(finderLevelPath(1, 0, 3, 10, QPointF(0, 0)).isEmpty());
    // Style 1 is valid but not drawn from a ring path, so the result is empty; style 7 is, and
    // shows that the function does return something.
    EXPECT_TRUE(finderRingPath(1, 10, QPointF(0, 0)).isEmpty());
    EXPECT_FALSE(finderRingPath(7, 10, QPointF(0, 0)).isEmpty());
}

TEST(FinderShapes, ClearRectCoversTheFinderAndHalfAModule)
{
    const DrawGeometry g = DrawGeometry::make(21, 10);
    // The top-left finder covers x 20 to 90 and y 160 to 230. Half a module on each side makes
    // that 15 to 95 and 155 to 235, a square of 80.
    EXPECT_EQ(finderClearRect({2, 4}, g), QRectF(15, 155, 80, 80));
    EXPECT_EQ(finderClearRect({2, 18}, g), QRectF(15, 15, 80, 80));
    EXPECT_EQ(finderClearRect({16, 4}, g), QRectF(155, 155, 80, 80));
}

TEST(FinderShapes, StyleZeroAndMissingPointsDrawNothing)
{
    const DrawGeometry g = DrawGeometry::make(21, 10);
    const auto points = finderPoints(21);
    QPainterPath outline;
    EXPECT_EQ(drawFinders(g, points.get(), &outline), layer(g, Qt::black));
    EXPECT_TRUE(outline.isEmpty());

    // The last argument sets the finder style. With a style chosen, it is now the absent points
    // that must keep the layer and the outline untouched.
    DrawGeometry styled = DrawGeometry::make(21, 10, 0, 0, 1);
    EXPECT_EQ(drawFinders(styled, nullptr, &outline), layer(g, Qt::black));
    const auto none = ControlPoints::pointsWithQRPoints(nullptr, 3);
    EXPECT_EQ(drawFinders(styled, none.get(), &outline), layer(g, Qt::black));
    EXPECT_TRUE(outline.isEmpty());
}

TEST(FinderShapes, StyleAboveNineOnlyClearsTheFinderAreas)
{
    // Style 10 has no outlines, but the finder areas are still cleared, so the two steps can be
    // told apart here.
    const DrawGeometry g = DrawGeometry::make(21, 10, 0, 0, 10);
    const auto points = finderPoints(21);
    QPainterPath outline;
    const QImage image = drawFinders(g, points.get(), &outline);
    EXPECT_TRUE(outline.isEmpty());
    for (const int finder : {BottomLeftFinder, TopLeftFinder, TopRightFinder}) {
        EXPECT_EQ(localPixel(image, g, finder, 5.5, 5.5), clear) << finder;
        EXPECT_EQ(localPixel(image, g, finder, 1.55, 1.55), clear) << finder; // half a module outside
    }
    // Outside the cleared squares the layer is untouched.
    EXPECT_EQ(pixelAt(image, 14.5, 14.5), black);
    EXPECT_EQ(pixelAt(image, 96, 50), black);
    EXPECT_EQ(pixelAt(image, 125, 125), black);
}

// The samples go down the finder's middle line. The gap is probed at 3.25 because the ring ends
// near 3 and the largest pupil, style 8, starts at 3.5. The last sample, 1.55, lies just inside
// the cleared square that begins at 1.5 and still outside every ring.
TEST(FinderShapes, LevelsAreDrawnAsRingGapAndPupil)
{
    const auto points = finderPoints(21);
    for (const int style : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        const DrawGeometry g = DrawGeometry::make(21, 10, 0, 0, style);
        const QImage image = drawFinders(g, points.get());
        for (const int finder : {BottomLeftFinder, TopLeftFinder, TopRightFinder}) {
            EXPECT_EQ(localPixel(image, g, finder, 5.5, 5.5), black) << style << " pupil " << finder;
            EXPECT_EQ(localPixel(image, g, finder, 5.5, 3.25), clear) << style << " gap " << finder;
            EXPECT_EQ(localPixel(image, g, finder, 5.5, 2.5), black) << style << " ring " << finder;
            EXPECT_EQ(localPixel(image, g, finder, 5.5, 1.55), clear) << style << " cleared " << finder;
        }
    }
}

TEST(FinderShapes, ValentineLeavesThePupilsEmpty)
{
    const auto points = finderPoints(21);
    for (const int style : {1, 2, 6, 7, 8}) {
        // The fourth argument is what suppresses the pupil here; the ring and the cleared gap stay
        // as in the other drawings.
        const DrawGeometry g = DrawGeometry::make(21, 10, 0, 3, style);
        QPainterPath outline;
        const QImage image = drawFinders(g, points.get(), &outline);
        for (const int finder : {BottomLeftFinder, TopLeftFinder, TopRightFinder}) {
            EXPECT_EQ(localPixel(image, g, finder, 5.5, 5.5), clear) << style;
            EXPECT_EQ(localPixel(image, g, finder, 5.5, 2.5), black) << style;
        }
        // Under this rule the ring's two opposite outlines cancel in the middle, so the point
        // counts as outside unless a pupil was added to the path.
        outline.setFillRule(Qt::WindingFill);
        const QPointF pupil = finderOrigin(TopLeftFinder, g) + QPointF(55, 55);
        EXPECT_FALSE(outline.contains(pupil)) << style;
    }
}

TEST(FinderShapes, OutlineHoldsEveryLevelWithTheGapAsAHole)
{
    const auto points = finderPoints(21);
    const DrawGeometry g = DrawGeometry::make(21, 10, 0, 0, 1);
    QPainterPath outline;
    drawFinders(g, points.get(), &outline);
    int subpaths = 0;
    for (int i = 0; i < outline.elementCount(); ++i)
        subpaths += outline.elementAt(i).isMoveTo() ? 1 : 0;
    // Three finders with three levels each.
    EXPECT_EQ(subpaths, 9);
    // Qt's default odd-even rule would leave the gap open whatever the directions. Winding makes
    // the test depend on the inner outline running against the outer one.
    outline.setFillRule(Qt::WindingFill);
    for (const int finder : {BottomLeftFinder, TopLeftFinder, TopRightFinder}) {
        const QPointF origin = finderOrigin(finder, g);
        EXPECT_TRUE(outline.contains(origin + QPointF(55, 55))) << finder;
        EXPECT_TRUE(outline.contains(origin + QPointF(55, 25))) << finder;
        EXPECT_FALSE(outline.contains(origin + QPointF(55, 32.5))) << finder;
    }
}

TEST(FinderShapes, LargeCornerRadiusKeepsTheClearedSquaresCorners)
{
    const auto points = finderPoints(21);
    const DrawGeometry sharp = DrawGeometry::make(21, 10, 0, 0, 10);
    // The third argument, 0.5, rounds the cleared square. The pixel at its very corner then falls
    // outside the cleared area and keeps the layer's black.
    const DrawGeometry rounded = DrawGeometry::make(21, 10, 0.5, 0, 10);
    // Just inside the bottom-left corner of the top-left finder's cleared square (15, 155).
    EXPECT_EQ(pixelAt(drawFinders(sharp, points.get()), 15.5, 155.5), clear);
    EXPECT_EQ(pixelAt(drawFinders(rounded, points.get()), 15.5, 155.5), black);
}

TEST(EyeColors, AreasOfEachColouredAreaType)
{
    const DrawGeometry g = DrawGeometry::make(21, 10, 0.2);
    const auto points = finderPoints(21);
    const QColor primary(Qt::red);

    // The last two values choose the colour type and the area type. Type 1 gives all finders the
    // first colour; areas 0, 1 and 2 stand for the pupil, the whole finder and the ring.
    EyeColors pupils {primary, Qt::green, Qt::blue, 1, 0};
    const std::vector<EyeColorArea> pupilAreas = eyeColorAreas(g, pupils, points.get(), nullptr);
    EXPECT_EQ(pupilAreas,
              (std::vector<EyeColorArea> {{QRectF(35, 174, 40, 40), 2, primary},
                                          {QRectF(35, 34, 40, 40), 2, primary},
                                          {QRectF(175, 174, 40, 40), 2, primary}}));

    // The square runs from 12.5 to 97.5, which is the 7-module finder plus 0.75 modules on each
    // side.
    EyeColors whole {primary, Qt::green, Qt::blue, 1, 1};
    const std::vector<EyeColorArea> wholeAreas = eyeColorAreas(g, whole, points.get(), nullptr);
    ASSERT_EQ(wholeAreas.size(), 3u);
    EXPECT_EQ(wholeAreas[0], (EyeColorArea {QRectF(12.5, 152.5, 85, 85), 2, primary}));

    EyeColors rings {primary, Qt::green, Qt::blue, 1, 2};
    const std::vector<EyeColorArea> ringAreas = eyeColorAreas(g, rings, points.get(), nullptr);
    // Four strips for each of three finders. A strip is 22.5 thick and 85 long, and the strips
    // overlap at the corners, together framing the same square as the whole-finder area.
    ASSERT_EQ(ringAreas.size(), 12u);
    EXPECT_EQ(std::vector<EyeColorArea>(ringAreas.begin(), ringAreas.begin() + 4),
              (std::vector<EyeColorArea> {{QRectF(12.5, 152.5, 85, 22.5), 0, primary},
                                          {QRectF(12.5, 152.5, 22.5, 85), 0, primary},
                                          {QRectF(12.5, 215, 85, 22.5), 0, primary},
                                          {QRectF(75, 152.5, 22.5, 85), 0, primary}}));
}

// The square is shifted down by one pixel, so its reach above the pupil is half a module less 1: 4
// pixels at module size 10, 9 at 20, and exactly 0 at 2. With y upward, the rectangle's bottom()
// is its upper edge on screen.
TEST(EyeColors, PupilSquareMeetsThePupilTopAtTwoPixels)
{
    const auto points = finderPoints(21);
    const EyeColors colors {Qt::red, Qt::red, Qt::red, 1, 0};
    for (const float pr : {2.0f, 10.0f, 20.0f}) {
        const DrawGeometry g = DrawGeometry::make(21, pr);
        const qreal pupilTop = g.cellY(2) + pr;
        const std::vector<EyeColorArea> areas = eyeColorAreas(g, colors, points.get(), nullptr);
        ASSERT_EQ(areas.size(), 3u);
        EXPECT_DOUBLE_EQ(areas[0].rect.bottom() - pupilTop, 0.5 * pr - 1) << pr;
    }
}

TEST(EyeColors, ColourTypesPickColoursAndAlignmentCentres)
{
    const DrawGeometry g = DrawGeometry::make(25, 10);
    const auto points = finderPoints(25);
    const QRPoint centre[] = {{18, 18}};
    const auto alignment = ControlPoints::pointsWithQRPoints(centre, 1);
    // The same array with a count of 0 stands for a symbol without alignment patterns; the count
    // decides, not the pointer.
    const auto noAlignment = ControlPoints::pointsWithQRPoints(centre, 0);
    const QColor a(Qt::red), b(Qt::green), c(Qt::blue);

    const auto colorsOf = [&](std::int32_t type, const ControlPoints* small) {
        std::vector<QColor> result;
        for (const EyeColorArea& area : eyeColorAreas(g, {a, b, c, type, 1}, points.get(), small))
            result.push_back(area.color);
        return result;
    };
    EXPECT_EQ(colorsOf(1, alignment.get()), (std::vector<QColor> {a, a, a}));
    // Results follow the order of the points, top-left, bottom-left, top-right. With type 3 the
    // bottom-left finder therefore takes the third colour and the top-right one the second.
    EXPECT_EQ(colorsOf(3, alignment.get()), (std::vector<QColor> {a, c, b}));
    EXPECT_EQ(colorsOf(2, alignment.get()), (std::vector<QColor> {a, a, a, a}));
    // A version-1 symbol has no alignment patterns: the finders only.
    EXPECT_EQ(colorsOf(2, noAlignment.get()), (std::vector<QColor> {a, a, a}));
    EXPECT_EQ(colorsOf(2, nullptr), (std::vector<QColor> {a, a, a}));

    const std::vector<EyeColorArea> withCentre = eyeColorAreas(g, {a, b, c, 2, 0}, points.get(), alignment.get());
    ASSERT_EQ(withCentre.size(), 4u);
    // Module (18, 18) covers x 200 to 210 and y 80 to 90. A quarter module is added on each side,
    // which gives 197.5, 77.5 and a side of 15.
    EXPECT_EQ(withCentre[3], (EyeColorArea {QRectF(197.5, 77.5, 15, 15), 0, a}));
}

TEST(EyeColors, TypesOutsideTheRangesAddNothing)
{
    const DrawGeometry g = DrawGeometry::make(25, 10);
    const auto points = finderPoints(25);
    const QRPoint centre[] = {{18, 18}};
    const auto alignment = ControlPoints::pointsWithQRPoints(centre, 1);
    // The alignment points are passed in as well, so an unknown colour type has to suppress those
    // too.
    for (const std::int32_t type : {0, 4, -1, 100})
        EXPECT_TRUE(eyeColorAreas(g, {Qt::red, Qt::red, Qt::red, type, 0}, points.get(), alignment.get()).empty())
            << type;
    for (const std::int32_t area : {3, -1}) {
        EXPECT_TRUE(eyeColorAreas(g, {Qt::red, Qt::red, Qt::red, 1, area}, points.get(), alignment.get()).empty());
        // The alignment centres do not depend on the area type.
        EXPECT_EQ(eyeColorAreas(g, {Qt::red, Qt::red, Qt::red, 2, area}, points.get(), alignment.get()).size(), 1u);
    }
    EXPECT_TRUE(eyeColorAreas(g, {Qt::red, Qt::red, Qt::red, 1, 0}, nullptr, nullptr).empty());
}

TEST(EyeColors, PaintsEachFinderInItsColour)
{
    const DrawGeometry g = DrawGeometry::make(21, 10);
    const auto points = finderPoints(21);
    QImage image = layer(g, Qt::transparent);
    {
        QPainter painter(&image);
        painter.setTransform(yUpTransform(g.imageResolution));
        drawColoredControlPoints(painter, g, {Qt::red, Qt::green, Qt::blue, 3, 1}, points.get(), nullptr);
    }
    // Confirms on real pixels the colour order that the area tests found: first colour top-left,
    // third bottom-left, second top-right.
    EXPECT_EQ(localPixel(image, g, TopLeftFinder, 5.5, 5.5), QColor(Qt::red).rgba());
    EXPECT_EQ(localPixel(image, g, BottomLeftFinder, 5.5, 5.5), QColor(Qt::blue).rgba());
    EXPECT_EQ(localPixel(image, g, TopRightFinder, 5.5, 5.5), QColor(Qt::green).rgba());
    EXPECT_EQ(pixelAt(image, 125, 125), clear);

    // Colour type 0 yields no areas, so painting with it must leave the layer exactly as it was.
    QImage untouched = layer(g, Qt::transparent);
    {
        QPainter painter(&untouched);
        painter.setTransform(yUpTransform(g.imageResolution));
        drawColoredControlPoints(painter, g, {Qt::red, Qt::green, Qt::blue, 0, 1}, points.get(), nullptr);
    }
    EXPECT_EQ(untouched, layer(g, Qt::transparent));
}
