/*
 * Checks the outlines built for the dark modules of a QR symbol in styles 0 to 13, from single
 * rounded rectangles up to painted symbols. A test usually turns rows of text or an encoded string
 * into a neighbour mask, pairs it with a DrawGeometry, and passes both with a random source to
 * moduleShapesPath. The resulting path is then examined by its elements, by point containment, by
 * subpath, or as pixels after painting. Coordinates have y pointing up, so row 0 has the largest
 * y, and images are read through a matching flip. Random sources are seeded or scripted so that
 * results repeat.
 */
#include "EngineTestSupport.h"
#include "engine/DrawGeometry.h"
#include "engine/ModuleShapes.h"
#include "engine/QRFilter.h"
#include "engine/RandomSource.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <qrencode.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace wux;

namespace {

// The styles run from 0 to 13 without gaps. A new style has to be added here, or the tests that
// loop over this list pass it by; OutOfRangeStylesDrawLikeBasic also uses 14 as the first number
// beyond the range.
constexpr int kAllStyles[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

// A neighbour mask made from rows of text; '#' is a dark module.
struct TestMask
{
    int width = 0;
    // One byte per module, row by row. 16 marks the module itself as dark; 1, 2, 4 and 8 mark a
    // dark neighbour on the left, on the right, in the next row and in the previous row. A dark
    // module with dark ones to its left and below it holds 16 + 1 + 4 = 21.
    std::vector<std::uint8_t> bytes;

    // The number of rows sets both dimensions, so the mask is square. Characters missing from a
    // short row count as light, and characters beyond the row count are ignored.
    explicit TestMask(const std::vector<std::string>& rows)
        : width(int(rows.size()))
    {
        std::vector<std::uint8_t> modules(rows.size() * rows.size(), 0);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < rows.size() && c < rows[r].size(); ++c)
                modules[r * rows.size() + c] = rows[r][c] == '#' ? 1 : 0;
        }
        // Runs once the whole grid is filled, because a module's byte depends on the modules
        // around it.
        bytes = test::neighbourMaskOf(modules.data(), width);
    }

    // Empty strings leave the whole grid light. Tests use this to get the right width and then set
    // or replace the bytes themselves.
    static TestMask light(int w) { return TestMask(std::vector<std::string>(std::size_t(w), std::string())); }

    // Indices are not checked; row and column must both lie in 0 to width - 1.
    std::uint8_t at(int row, int column) const { return bytes[std::size_t(row * width + column)]; }
};

// The neighbour mask of a real symbol.
std::vector<std::uint8_t> symbolMask(const char* text, int& width)
{
    // Version 0 lets the library pick the smallest symbol that holds the text, so the width
    // depends on the text and the error correction level. The deleter releases the code on each
    // way out of the function.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeString(text, 0, QR_ECLEVEL_M, QR_MODE_8, 1),
                                                         &QRcode_free);
    // This records a failure but does not stop the function, hence the separate null check. On
    // that path width keeps the caller's value, which is why callers start it at 0 and assert on
    // it before using the mask.
    EXPECT_NE(code, nullptr);
    if (!code)
        return {};
    // The library keeps function-pattern flags in the upper bits; the filter reads 1 for dark.
    std::vector<unsigned char> modules(std::size_t(code->width) * std::size_t(code->width));
    for (std::size_t k = 0; k < modules.size(); ++k)
        modules[k] = code->data[k] & 1;
    // Borrows the storage of modules, so that vector has to stay alive while the filter is built
    // from it.
    const QRcode plain {code->version, code->width, modules.data()};
    const auto filter = QRFilter::filterWithQRCode(&plain);
    width = filter->width();
    // The two pointers form a range, so the bytes are copied into the returned vector before the
    // filter goes out of scope.
    return {filter->filter(), filter->filter() + std::size_t(width) * std::size_t(width)};
}

// Takes the style before the radius, while DrawGeometry::make wants the radius first. Expected
// coordinates in the tests follow from ten pixels per module and a margin of two modules: with
// width 3, the cell of row 0, column 0 has its bottom-left corner at (20, 40).
DrawGeometry geometry(int width, std::int32_t style, float radius = 0, std::int32_t finderStyle = 0,
                      float pixelResolution = 10)
{
    return DrawGeometry::make(width, pixelResolution, radius, style, finderStyle);
}

// Returns the values of a list in turn, again from the start after the last.
class SequenceRandom : public RandomSource
{
public:
    // The list must hold at least one value, since uniform takes an index modulo its size.
    explicit SequenceRandom(std::vector<std::uint32_t> values)
        : m_values(std::move(values))
    {
    }
    // Reduces the listed value modulo the bound, so a test that wants an exact draw lists a value
    // below the bound. A bound of 0 returns 0 but still uses up a value and counts as a call.
    std::uint32_t uniform(std::uint32_t bound) override
    {
        ++calls;
        const std::uint32_t value = m_values[m_next++ % m_values.size()];
        return bound == 0 ? 0 : value % bound;
    }
    // Lets a test check how many draws a routine made, not just what it drew.
    int calls = 0;

private:
    std::vector<std::uint32_t> m_values;
    std::size_t m_next = 0;
};

// Starts a new sequence on each call, so two paths compared with each other saw the same draws and
// differ only through geometry or mask.
QPainterPath shapesOf(const DrawGeometry& g, const TestMask& mask)
{
    SequenceRandom random({3, 27, 15, 8, 21});
    return moduleShapesPath(g, mask.bytes.data(), random);
}

QPointF centreOf(const DrawGeometry& g, int row, int column)
{
    return {g.cellX(column) + g.pixelResolution / 2, g.cellY(row) + g.pixelResolution / 2};
}

// Fills the path in black on a transparent image with the y-up transform, without antialiasing.
QImage paint(const std::vector<QPainterPath>& paths, int side)
{
    // The alpha channel and the transparent fill let inked tell painted pixels from untouched ones
    // by alpha alone. Without antialiasing a pixel is either fully black or fully clear.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setTransform(yUpTransform(side));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QPainterPath& path : paths)
        painter.drawPath(path);
    return image;
}

// Whether the pixel covering [x, x + 1] × [y, y + 1] in y-up coordinates is inked.
bool inked(const QImage& image, int x, int y)
{
    // Image rows count from the top, so y is mirrored: in an image 250 pixels high, y = 0 reads
    // row 249.
    return qAlpha(image.pixel(x, image.height() - 1 - y)) != 0;
}

// Each subpath as a path of its own.
std::vector<QPainterPath> subpaths(const QPainterPath& path)
{
    // The parts have the default odd-even fill rule, not the rule of the source path. For a single
    // outline that does not cross itself both rules fill the same area.
    std::vector<QPainterPath> parts;
    for (int k = 0; k < path.elementCount(); ++k) {
        const QPainterPath::Element e = path.elementAt(k);
        if (e.isMoveTo()) {
            parts.emplace_back();
            parts.back().moveTo(e.x, e.y);
        } else if (e.isLineTo()) {
            parts.back().lineTo(e.x, e.y);
        } else if (e.isCurveTo()) {
            // A cubic curve is stored as three elements: the first control point, the second
            // control point and the end point. The index then skips the two that were read ahead.
            parts.back().cubicTo(e, path.elementAt(k + 1), path.elementAt(k + 2));
            k += 2;
        }
    }
    return parts;
}

// Shoelace formula. With y up, a counter-clockwise outline gives a positive area and a clockwise
// one a negative area, so the sign shows the direction.
double signedArea(const QPolygonF& polygon)
{
    double area = 0;
    for (qsizetype k = 0; k < polygon.size(); ++k) {
        const QPointF a = polygon[k];
        // The modulo joins the last point to the first, so the polygon need not repeat its start.
        const QPointF b = polygon[(k + 1) % polygon.size()];
        area += a.x() * b.y() - b.x() * a.y();
    }
    return area / 2;
}

struct PathStep
{
    QPainterPath::ElementType type;
    double x;
    double y;
};

// Compares type and position of the elements in order, so it also fixes the start point and
// direction of an outline, which a bounding box would not show.
void expectElements(const QPainterPath& path, const std::vector<PathStep>& steps)
{
    // A fatal assertion leaves only this helper, not the calling test. It keeps the loop from
    // reading past the end of steps when the counts differ.
    ASSERT_EQ(path.elementCount(), int(steps.size()));
    for (int k = 0; k < path.elementCount(); ++k) {
        const QPainterPath::Element e = path.elementAt(k);
        EXPECT_EQ(e.type, steps[std::size_t(k)].type) << "element " << k;
        EXPECT_NEAR(e.x, steps[std::size_t(k)].x, 1e-9) << "element " << k;
        EXPECT_NEAR(e.y, steps[std::size_t(k)].y, 1e-9) << "element " << k;
    }
}

// Short names for the expected element lists. A curve reads as one Curve with the first control
// point, then two Data with the second control point and the end point.
constexpr auto Move = QPainterPath::MoveToElement;
constexpr auto Line = QPainterPath::LineToElement;
constexpr auto Curve = QPainterPath::CurveToElement;
constexpr auto Data = QPainterPath::CurveToDataElement;

// Each subpath begins with a move, so this is the number of separate shapes in the path.
int moveCount(const QPainterPath& path)
{
    int count = 0;
    for (int k = 0; k < path.elementCount(); ++k)
        count += path.elementAt(k).isMoveTo() ? 1 : 0;
    return count;
}

} // namespace

TEST(ModuleShapes, RoundedOutlineElements)
{
    // Only bottom-right and top-left rounded: r = min(20, 10) × 0.25 = 2.5.
    expectElements(drawPointWithSize(QSizeF(20, 10), QPointF(3, 4), 0.25f, BottomRightCorner | TopLeftCorner),
                   {{Move, 3, 4},
                    {Line, 20.5, 4},
                    {Curve, 21.75, 4},
                    {Data, 23, 5.25},
                    {Data, 23, 6.5},
                    {Line, 23, 14},
                    {Line, 5.5, 14},
                    {Curve, 4.25, 14},
                    {Data, 3, 12.75},
                    {Data, 3, 11.5},
                    {Line, 3, 4}});
    // All rounded at 0.5: the four curves meet at the middle of each edge.
    expectElements(drawPointWithSize(QSizeF(10, 10), QPointF(0, 0), 0.5f, AllCorners),
                   {{Move, 5, 0},
                    {Curve, 7.5, 0},
                    {Data, 10, 2.5},
                    {Data, 10, 5},
                    {Curve, 10, 7.5},
                    {Data, 7.5, 10},
                    {Data, 5, 10},
                    {Curve, 2.5, 10},
                    {Data, 0, 7.5},
                    {Data, 0, 5},
                    {Curve, 0, 2.5},
                    {Data, 2.5, 0},
                    {Data, 5, 0}});
}

// The radius is a fraction of the shorter side, limited to 0 to 0.5. 0.9 draws like 0.5, while
// negative values and NaN draw like 0. Beyond 0.5 the curves at the two ends of an edge would
// overlap.
TEST(ModuleShapes, RoundedOutlineRadiusStaysWithinHalfTheSide)
{
    const QPainterPath half = drawPointWithSize(QSizeF(10, 10), QPointF(0, 0), 0.5f, AllCorners);
    EXPECT_EQ(drawPointWithSize(QSizeF(10, 10), QPointF(0, 0), 0.9f, AllCorners), half);
    const QPainterPath sharp = drawPointWithSize(QSizeF(10, 10), QPointF(0, 0), 0, AllCorners);
    EXPECT_EQ(drawPointWithSize(QSizeF(10, 10), QPointF(0, 0), -0.3f, AllCorners), sharp);
    EXPECT_EQ(drawPointWithSize(QSizeF(10, 10), QPointF(0, 0), std::nanf(""), AllCorners), sharp);
    EXPECT_EQ(sharp.boundingRect(), QRectF(0, 0, 10, 10));
}

TEST(ModuleShapes, TurnedOutline)
{
    const QPainterPath plain = drawPointWithSize(QSizeF(10, 4), QPointF(0, 0), 0, 0);
    EXPECT_EQ(drawPointWithSize(QSizeF(10, 4), QPointF(0, 0), 0, 0, 0, QPointF(0, 0)), plain);
    // A negative angle leaves the outline unturned, just like 0, so a quarter turn clockwise has
    // to be given as 270.
    EXPECT_EQ(drawPointWithSize(QSizeF(10, 4), QPointF(0, 0), 0, 0, -90, QPointF(0, 0)), plain);

    // Counter-clockwise with y up: (10, 0) goes to (0, 10).
    const QPainterPath quarter = drawPointWithSize(QSizeF(10, 4), QPointF(0, 0), 0, 0, 90, QPointF(0, 0));
    expectElements(quarter, {{Move, 0, 0}, {Line, 0, 10}, {Line, -4, 10}, {Line, -4, 0}, {Line, 0, 0}});

    // The anchor is a fraction of the size: half a turn about the centre keeps the rectangle in place.
    const QPainterPath half = drawPointWithSize(QSizeF(10, 4), QPointF(2, 3), 0, 0, 180, QPointF(0.5, 0.5));
    // The rectangle spans (2, 3) to (12, 7) with its centre at (7, 5). The start point (2, 3)
    // lands on (12, 7), so the area is the same but the outline begins at the opposite corner.
    expectElements(half, {{Move, 12, 7}, {Line, 2, 7}, {Line, 2, 3}, {Line, 12, 3}, {Line, 12, 7}});
}

// Every point of a turned outline is the plain outline's point as QTransform maps it, to the bit.
TEST(ModuleShapes, TurnedOutlineIsThePlainOneMappedExactly)
{
    const QSizeF size(7.3, 4.1);
    const QPointF origin(3.3, 17.9);
    const QPointF anchor(0.5, 1);
    const QPainterPath plain = drawPointWithSize(size, origin, 0.3f, AllCorners);
    for (const int degrees : {1, 15, 37, 45, 90, 180, 200, 270, 315, 359}) {
        // Anchor (0.5, 1) is the middle of the top edge, here (3.3 + 3.65, 17.9 + 4.1) = (6.95,
        // 22).
        const QPointF centre(origin.x() + size.width() * anchor.x(), origin.y() + size.height() * anchor.y());
        QTransform turn;
        // QTransform applies the step added last first: a point is moved so that the centre is at
        // the origin, then rotated, then moved back. The order of these calls therefore matters.
        turn.translate(centre.x(), centre.y());
        turn.rotate(degrees);
        turn.translate(-centre.x(), -centre.y());
        const QPainterPath turned = drawPointWithSize(size, origin, 0.3f, AllCorners, degrees, anchor);
        ASSERT_EQ(turned.elementCount(), plain.elementCount()) << degrees;
        for (int k = 0; k < plain.elementCount(); ++k) {
            const QPointF expected = turn.map(QPointF(plain.elementAt(k).x, plain.elementAt(k).y));
            // Compares without a tolerance, so rearranging the arithmetic in the outline code can
            // fail here even when the shape looks the same.
            EXPECT_EQ(turned.elementAt(k).x, expected.x()) << degrees << " element " << k;
            EXPECT_EQ(turned.elementAt(k).y, expected.y()) << degrees << " element " << k;
        }
    }
}

// A corner is rounded only where both sides that meet there have light neighbours. Byte 21 has
// dark modules on the left and in the next row, which leaves just the top-right corner; 19, with
// left and right dark, leaves none.
TEST(ModuleShapes, CornersByNeighbours)
{
    const std::vector<std::pair<int, int>> cases = {
        {16, AllCorners},
        {31, 0},
        {17, BottomRightCorner | TopRightCorner},   // left dark
        {18, BottomLeftCorner | TopLeftCorner},     // right dark
        {20, TopRightCorner | TopLeftCorner},       // next row dark
        {24, BottomRightCorner | BottomLeftCorner}, // previous row dark
        {19, 0},
        {28, 0},
        {21, TopRightCorner},
        {22, TopLeftCorner},
        {25, BottomRightCorner},
        {26, BottomLeftCorner},
    };
    for (const auto& [byte, corners] : cases)
        EXPECT_EQ(cornersByNeighbours(std::uint8_t(byte)), corners) << byte;
}

// A null mask, a width of 0 and a pixel resolution of 0 must each give an empty path in all
// styles. The last check draws the same mask normally, so the empty results can't come from a mask
// that has nothing to draw.
TEST(ModuleShapes, NothingWithoutMaskOrSize)
{
    const TestMask mask({"##", "##"});
    SequenceRandom random({1});
    for (const int style : kAllStyles) {
        EXPECT_TRUE(moduleShapesPath(geometry(2, style, 0.5f), nullptr, random).isEmpty()) << style;
        EXPECT_TRUE(moduleShapesPath(geometry(0, style, 0.5f), mask.bytes.data(), random).isEmpty()) << style;
        EXPECT_TRUE(moduleShapesPath(geometry(2, style, 0.5f, 0, 0), mask.bytes.data(), random).isEmpty()) << style;
        EXPECT_FALSE(moduleShapesPath(geometry(2, style, 0.5f), mask.bytes.data(), random).isEmpty()) << style;
    }
}

TEST(ModuleShapes, BasicAndFullRoundedAtRadiusZeroAreClassicSquares)
{
    // The light cells (1, 0) and (1, 2) each have an inside corner, where style 5 would add a
    // fillet at a larger radius. At radius 0 it must add none, which keeps the count at one square
    // per dark module.
    const TestMask mask({"##.", ".#.", "..#"});
    const QPainterPath basic = shapesOf(geometry(3, 0), mask);
    EXPECT_EQ(shapesOf(geometry(3, 5), mask), basic);
    QPainterPath classic;
    drawClassicQRCode(classic, geometry(3, 0), mask.bytes.data());
    EXPECT_EQ(basic.elementCount(), classic.elementCount());
    EXPECT_EQ(basic.fillRule(), Qt::WindingFill);
    // Four sharp squares, the first at the cell of row 0, column 0.
    EXPECT_EQ(moveCount(basic), 4);
    EXPECT_EQ(subpaths(basic).front().boundingRect(), QRectF(20, 40, 10, 10));
}

TEST(ModuleShapes, OutOfRangeStylesDrawLikeBasic)
{
    const TestMask mask({"##.#", ".#..", "..##", "#..#"});
    // Radius 0 alone would not be enough, since styles 0 and 5 draw the same squares there; at 0.5
    // a fallback to style 5 would show.
    for (const float radius : {0.0f, 0.5f}) {
        const QPainterPath basic = shapesOf(geometry(4, 0, radius), mask);
        EXPECT_EQ(shapesOf(geometry(4, 14, radius), mask), basic) << radius;
        EXPECT_EQ(shapesOf(geometry(4, -1, radius), mask), basic) << radius;
    }
}

TEST(ModuleShapes, FullRoundedFillsInsideCorners)
{
    // An L: (1, 1), (1, 2) and (2, 2) dark; (2, 1) is light with its inside corner at its top-right.
    const TestMask mask({"....", ".##.", "..#.", "...."});
    const DrawGeometry basic = geometry(4, 0, 0.5f);
    const DrawGeometry full = geometry(4, 5, 0.5f);
    const QPainterPath basicPath = shapesOf(basic, mask);
    const QPainterPath fullPath = shapesOf(full, mask);

    // Just inside the light cell at the inside corner (x 40, y 40).
    const QPointF insideCorner(39.5, 39.5);
    EXPECT_FALSE(basicPath.contains(insideCorner));
    EXPECT_TRUE(fullPath.contains(insideCorner));
    // Both round the outer corner of (1, 1) at its top-left (x 30, y 50) and leave light cells free.
    for (const QPainterPath& path : {basicPath, fullPath}) {
        EXPECT_FALSE(path.contains(QPointF(30.5, 49.5)));
        EXPECT_TRUE(path.contains(QPointF(39.5, 40.5)));
        EXPECT_TRUE(path.contains(centreOf(basic, 1, 1)));
        EXPECT_FALSE(path.contains(centreOf(basic, 2, 1)));
        EXPECT_FALSE(path.contains(QPointF(31, 31)));
    }
    // One fillet more than basic, and it stays in the top-right quarter of the light cell.
    ASSERT_EQ(moveCount(fullPath), moveCount(basicPath) + 1);
    // Shapes follow the modules row by row: (1, 1), (1, 2), the fillet in light cell (2, 1), then
    // (2, 2). That puts the fillet at index 2.
    const QRectF fillet = subpaths(fullPath)[2].boundingRect();
    EXPECT_EQ(fillet, QRectF(35, 35, 5, 5));

    const QImage image = paint({fullPath}, full.imageResolution);
    EXPECT_TRUE(inked(image, 39, 39));
    // This pixel lies in the fillet's bounding box but on the hollow side of its curve, so a plain
    // 5 by 5 square in the corner would fail here.
    EXPECT_FALSE(inked(image, 35, 35));
    EXPECT_FALSE(inked(image, 30, 49));
    EXPECT_FALSE(inked(paint({basicPath}, basic.imageResolution), 39, 39));
}

TEST(ModuleShapes, IsolatedRoundedModuleCurvesMeetMidEdges)
{
    const TestMask mask({"...", ".#.", "..."});
    const QPainterPath path = shapesOf(geometry(3, 0, 0.5f), mask);
    // Cell of (1, 1): x 30 to 40, y 30 to 40.
    expectElements(path,
                   {{Move, 35, 30},
                    {Curve, 37.5, 30},
                    {Data, 40, 32.5},
                    {Data, 40, 35},
                    {Curve, 40, 37.5},
                    {Data, 37.5, 40},
                    {Data, 35, 40},
                    {Curve, 32.5, 40},
                    {Data, 30, 37.5},
                    {Data, 30, 35},
                    {Curve, 30, 32.5},
                    {Data, 32.5, 30},
                    {Data, 35, 30}});
}

// With a finder style set, the three finder areas must stay out of the module path. The first half
// uses a symbol that is dark only there, so the path must be empty; the second fills the whole
// symbol and shows that just those areas are left open.
TEST(ModuleShapes, FinderAreasLeftToTheFinderRoutine)
{
    // Dark finder areas only: every routine leaves them out under a finder style.
    constexpr int w = 21;
    TestMask finders = TestMask::light(w);
    std::vector<std::uint8_t> modules(std::size_t(w * w), 0);
    const DrawGeometry probe = geometry(w, 0);
    for (int r = 0; r < w; ++r) {
        for (int c = 0; c < w; ++c)
            modules[std::size_t(r * w + c)] = probe.inFinderArea(r, c) ? 1 : 0;
    }
    finders.bytes = test::neighbourMaskOf(modules.data(), w);
    for (const int style : kAllStyles) {
        EXPECT_TRUE(shapesOf(geometry(w, style, 0.5f, 1), finders).isEmpty()) << style;
        EXPECT_FALSE(shapesOf(geometry(w, style, 0.5f, 0), finders).isEmpty()) << style;
    }

    // All dark: the finder centres are empty under a finder style and drawn with finder style 0.
    std::fill(modules.begin(), modules.end(), std::uint8_t(1));
    TestMask dark = TestMask::light(w);
    dark.bytes = test::neighbourMaskOf(modules.data(), w);
    const std::vector<std::pair<int, int>> finderCentres = {{3, 3}, {3, w - 4}, {w - 4, 3}};
    // Style 3 is left out because it keeps the finder centres open even with finder style 0, as
    // SeasonalStylesLeaveRoomForImages checks.
    for (const int style : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
        const QPainterPath left = shapesOf(geometry(w, style, 0.25f, 2), dark);
        const QPainterPath drawn = shapesOf(geometry(w, style, 0.25f, 0), dark);
        // Tiles leave the middle of the cell open.
        const QPointF offset = style == 6 ? QPointF(-2.5, -2.5) : QPointF(0, 0);
        for (const auto& [row, column] : finderCentres) {
            const QPointF point = centreOf(probe, row, column) + offset;
            EXPECT_FALSE(left.contains(point)) << style << " " << row << "," << column;
            EXPECT_TRUE(drawn.contains(point)) << style << " " << row << "," << column;
        }
        // The bottom-right corner of the symbol has no finder pattern, so it must be drawn even
        // with a finder style set.
        EXPECT_TRUE(left.contains(centreOf(probe, w - 4, w - 4) + offset)) << style;
        EXPECT_TRUE(left.contains(centreOf(probe, 10, 10) + offset)) << style;
    }
}

// Styles 3 and 4 draw a module only if it has a dark neighbour, so isolated modules, byte 16, stay
// out of the path. Style 3 also leaves out the 3 by 3 centre of each finder pattern.
TEST(ModuleShapes, SeasonalStylesLeaveRoomForImages)
{
    int w = 0;
    const std::vector<std::uint8_t> mask = symbolMask("https://example.com/seasonal?greeting=valentine", w);
    ASSERT_GT(w, 0);
    const DrawGeometry valentine = geometry(w, 3, 0.5f);
    const DrawGeometry easter = geometry(w, 4, 0.5f);
    SequenceRandom random({0});
    const QPainterPath hearts = moduleShapesPath(valentine, mask.data(), random);
    const QPainterPath eggs = moduleShapesPath(easter, mask.data(), random);

    // The centres cover rows and columns 2 to 4 at the near end and w - 5 to w - 3 at the far end,
    // for example 16 to 18 at width 21. The last condition excludes the bottom-right corner, which
    // has no finder pattern.
    const auto finderCentre = [w](int row, int column) {
        const auto low = [](int v) { return v >= 2 && v <= 4; };
        const auto high = [w](int v) { return v >= w - 5 && v <= w - 3; };
        return (low(row) || high(row)) && (low(column) || high(column)) && !(high(row) && high(column));
    };
    int isolated = 0;
    for (int row = 0; row < w; ++row) {
        for (int column = 0; column < w; ++column) {
            const std::uint8_t byte = mask[std::size_t(row * w + column)];
            const QPointF centre = centreOf(valentine, row, column);
            isolated += byte == 16 ? 1 : 0;
            const bool connected = byte > 16;
            EXPECT_EQ(eggs.contains(centre), connected) << row << "," << column;
            EXPECT_EQ(hearts.contains(centre), connected && !finderCentre(row, column)) << row << "," << column;
        }
    }
    // Makes sure the symbol has isolated modules at all; otherwise the loop would never have
    // tested that they are left out.
    EXPECT_GT(isolated, 0);
    // The finder centres are dark and connected, so only Easter draws them.
    EXPECT_FALSE(hearts.contains(centreOf(valentine, 3, 3)));
    EXPECT_TRUE(eggs.contains(centreOf(valentine, 3, 3)));
    EXPECT_FALSE(hearts.contains(centreOf(valentine, w - 4, 3)));
}

// The unturned shape is a square whose top edge slopes down to half height on the left. Both cases
// fit a turn of row × column modulo 4 quarter turns: 20 leaves 0, and 15 leaves 3, which is 270°.
TEST(ModuleShapes, TriangledIsolatedModulesTurnByPosition)
{
    const DrawGeometry g = geometry(8, 8);
    // (4, 5): 4 × 5 = 20, no turn. Cell x 70 to 80, y 50 to 60.
    TestMask unturned = TestMask::light(8);
    // Sets the byte directly, so the neighbouring cells don't get the bits that neighbourMaskOf
    // would give them.
    unturned.bytes[4 * 8 + 5] = 16;
    expectElements(shapesOf(g, unturned),
                   {{Move, 70, 50}, {Line, 80, 50}, {Line, 80, 60}, {Line, 70, 55}, {Line, 70, 50}});
    // (3, 5): 15 → 270°: the full edge faces left, the cut corner is the top-right. Cell y 60 to 70.
    TestMask turned = TestMask::light(8);
    turned.bytes[3 * 8 + 5] = 16;
    expectElements(shapesOf(g, turned),
                   {{Move, 70, 70}, {Line, 70, 60}, {Line, 80, 60}, {Line, 75, 70}, {Line, 70, 70}});
}

// The missing corner is on the side away from the dark neighbour, so the joined edge stays whole.
// From one case to the next it moves a quarter turn counter-clockwise. The radius is 0 here, so
// the cut comes from the style and not from the radius.
TEST(ModuleShapes, SingleNeighbourShapesFaceTheirNeighbour)
{
    // The module at (2, 2) with one dark neighbour; the corner cut away for each direction.
    struct Case
    {
        std::vector<std::string> rows;
        QPointF missingCorner; // offset from the cell's bottom-left corner
    };
    const std::vector<Case> cases = {
        {{".....", ".....", "..#..", "..#..", "....."}, {1, 9}}, // next row: top-left
        {{".....", ".....", "..##.", ".....", "....."}, {1, 1}}, // right: bottom-left
        {{".....", "..#..", "..#..", ".....", "....."}, {9, 1}}, // previous row: bottom-right
        {{".....", ".....", ".##..", ".....", "....."}, {9, 9}}, // left: top-right
    };
    const std::vector<QPointF> corners = {{1, 1}, {9, 1}, {9, 9}, {1, 9}};
    for (const int style : {8, 9}) {
        const DrawGeometry g = geometry(5, style);
        for (const Case& test : cases) {
            const TestMask mask(test.rows);
            // Guards the test data: the module must be dark with some but not all neighbours dark.
            // The four cases give bytes 20, 18, 24 and 17.
            ASSERT_TRUE(mask.at(2, 2) > 16 && mask.at(2, 2) < 31);
            const QPainterPath path = shapesOf(g, mask);
            const QPointF cell(g.cellX(2), g.cellY(2));
            for (const QPointF& corner : corners)
                EXPECT_EQ(path.contains(cell + corner), corner != test.missingCorner)
                    << style << " byte " << int(mask.at(2, 2)) << " at " << corner.x() << "," << corner.y();
        }
    }
}

// In style 9 the mask decides which corners are rounded. An isolated module loses two opposite
// corners, one between dark modules on the left and right loses none, and a bend loses the one
// corner between its two light sides.
TEST(ModuleShapes, QuarterCircleShapesByMask)
{
    // (1, 1) isolated: a leaf from the bottom-left to the top-right corner.
    const DrawGeometry g = geometry(5, 9, 0.5f);
    const TestMask leaf({".....", ".#...", ".....", ".....", "....."});
    const QPainterPath leafPath = shapesOf(g, leaf);
    const QPointF cell(g.cellX(1), g.cellY(1));
    EXPECT_TRUE(leafPath.contains(cell + QPointF(5, 5)));
    EXPECT_FALSE(leafPath.contains(cell + QPointF(1, 9)));
    EXPECT_FALSE(leafPath.contains(cell + QPointF(9, 1)));
    EXPECT_EQ(leafPath.boundingRect(), QRectF(cell, QSizeF(10, 10)));

    // A straight line of three: the middle one is a full square; a corner turn rounds its outer corner.
    const TestMask bend({".....", ".###.", "...#.", ".....", "....."});
    const QPainterPath bendPath = shapesOf(g, bend);
    const QPointF middle(g.cellX(2), g.cellY(1));
    for (const QPointF& corner : {QPointF(0.5, 0.5), QPointF(9.5, 0.5), QPointF(9.5, 9.5), QPointF(0.5, 9.5)})
        EXPECT_TRUE(bendPath.contains(middle + corner));
    const QPointF turn(g.cellX(3), g.cellY(1)); // byte 21: left and next row dark
    ASSERT_EQ(bend.at(1, 3), 21);
    EXPECT_FALSE(bendPath.contains(turn + QPointF(9.5, 9.5)));
    EXPECT_TRUE(bendPath.contains(turn + QPointF(0.5, 9.5)));
    EXPECT_TRUE(bendPath.contains(turn + QPointF(9.5, 0.5)));
}

// In style 10, dark modules that touch in a row become one shape instead of five, so no seams can
// appear between them. The bar keeps the full length of the run and loses height to the gaps.
TEST(ModuleShapes, HorizontalRunIsOneBar)
{
    const TestMask mask({"......", "#####.", "......", "......", "......", "......"});
    const DrawGeometry g = geometry(6, 10, 0.5f);
    const QPainterPath path = shapesOf(g, mask);
    EXPECT_EQ(moveCount(path), 1);
    // Row 1: cell y 60 to 70; gaps of one pixel above and below.
    EXPECT_EQ(path.boundingRect(), QRectF(20, 61, 50, 8));
    const QImage image = paint({path}, g.imageResolution);
    int column = 0;
    // Counts the ink in the pixel column at x = 45, well away from the rounded ends. Eight inked
    // pixels out of the ten in the cell confirm that the gaps fall on whole pixels.
    for (int y = 0; y < g.imageResolution; ++y)
        column += inked(image, 45, y) ? 1 : 0;
    EXPECT_EQ(column, 8);
    EXPECT_TRUE(inked(image, 45, 61));
    EXPECT_TRUE(inked(image, 45, 68));
    EXPECT_FALSE(inked(image, 45, 60));
    EXPECT_FALSE(inked(image, 45, 69));
    // Rounded ends: the corner pixel stays free.
    EXPECT_FALSE(inked(image, 20, 61));

    // Larger modules still get whole-pixel gaps: pr 40 has gaps of 2.
    const QPainterPath wide = shapesOf(geometry(6, 10, 0, 0, 40), mask);
    // Row 1 starts at y = 80 + 4 × 40 = 240; a gap of 2 on both sides leaves 40 - 4 = 36.
    EXPECT_EQ(wide.boundingRect(), QRectF(80, 80 + 4 * 40 + 2, 200, 36));
}

// The column counterpart of style 10, with gaps on the left and right. A run of one module still
// fills the full height of its cell, as the bar at (3, 3) shows.
TEST(ModuleShapes, VerticalRunIsOneBar)
{
    const TestMask mask({".#..", ".#..", ".#..", "...#"});
    const DrawGeometry g = geometry(4, 11, 0.5f);
    const QPainterPath path = shapesOf(g, mask);
    ASSERT_EQ(moveCount(path), 2);
    // Column 1, rows 0 to 2: x 31 to 39, y from the bottom of row 2 (30) to the top of row 0 (60).
    EXPECT_EQ(subpaths(path)[0].boundingRect(), QRectF(31, 30, 8, 30));
    EXPECT_EQ(subpaths(path)[1].boundingRect(), QRectF(51, 20, 8, 10));
}

TEST(ModuleShapes, DiagonalBars)
{
    const double d = 10 * std::sqrt(2.0);
    // Measures the first edge of the outline. This works because the radius is 0: elements 0 and 1
    // are then two corners of the bar, with no curve in between.
    const auto barLength = [](const QPainterPath& bar) {
        const QPainterPath::Element a = bar.elementAt(0);
        const QPainterPath::Element b = bar.elementAt(1);
        return std::hypot(b.x - a.x, b.y - a.y);
    };
    const TestMask lone({".....", ".....", "..#..", ".....", "....."});
    const TestMask rising({".....", "...#.", "..#..", ".....", "....."});
    const TestMask falling({".....", ".#...", "..#..", ".....", "....."});
    for (const int style : {12, 13}) {
        const DrawGeometry g = geometry(5, style);
        const QPainterPath one = shapesOf(g, lone);
        ASSERT_EQ(moveCount(one), 1) << style;
        EXPECT_NEAR(barLength(one), d, 1e-9) << style;
        EXPECT_TRUE(one.contains(centreOf(g, 2, 2))) << style;
        // Laid along the cell's diagonal: covers two opposite corners, misses the other two.
        const QPointF cell(g.cellX(2), g.cellY(2));
        const QPointF onDiagonal1 = style == 12 ? QPointF(1, 1) : QPointF(1, 9);
        const QPointF onDiagonal2 = style == 12 ? QPointF(9, 9) : QPointF(9, 1);
        const QPointF offDiagonal = style == 12 ? QPointF(1, 9) : QPointF(1, 1);
        EXPECT_TRUE(one.contains(cell + onDiagonal1)) << style;
        EXPECT_TRUE(one.contains(cell + onDiagonal2)) << style;
        EXPECT_FALSE(one.contains(cell + offDiagonal)) << style;

        // Style 12 joins modules from top-right to bottom-left, style 13 from top-left to bottom-right.
        const QPainterPath joined = shapesOf(g, style == 12 ? rising : falling);
        const QPainterPath apart = shapesOf(g, style == 12 ? falling : rising);
        ASSERT_EQ(moveCount(joined), 1) << style;
        // Two joined modules give one bar twice the cell diagonal long, about 28.28. The same two
        // modules on the other diagonal stay separate bars.
        EXPECT_NEAR(barLength(joined), 2 * d, 1e-9) << style;
        EXPECT_EQ(moveCount(apart), 2) << style;
        // The point where the two cells touch, (50, 50) for style 12 and (40, 50) for style 13.
        // Separate squares would meet there only at their corners.
        const QPointF between = style == 12 ? QPointF(g.cellX(3), g.cellY(1)) : QPointF(g.cellX(2), g.cellY(1));
        EXPECT_TRUE(joined.contains(between)) << style;
    }
}

TEST(ModuleShapes, SeparatedChainedAndTiledGaps)
{
    // (1, 1): cell x 30 to 40, y 40 to 50; (1, 2): x 40 to 50; (2, 2): x 40 to 50, y 30 to 40; (3, 0) alone.
    const TestMask mask({"....", ".##.", "..#.", "#..."});
    // Style 1 takes its one-pixel gap from the left and bottom of the cell: cell (30, 40) to (40,
    // 50) gives a 9 by 9 square starting at (31, 41).
    const QPainterPath separated = shapesOf(geometry(4, 1, 0.25f), mask);
    EXPECT_FALSE(separated.contains(QPointF(40.5, 45)));
    EXPECT_FALSE(separated.contains(QPointF(45, 40.5)));
    EXPECT_TRUE(separated.contains(QPointF(35, 45)));
    EXPECT_EQ(subpaths(separated)[0].boundingRect(), QRectF(31, 41, 9, 9));

    // Links bridge the gaps to dark neighbours only.
    const QPainterPath chained = shapesOf(geometry(4, 2, 0.25f), mask);
    EXPECT_TRUE(chained.contains(QPointF(40, 45)));
    EXPECT_TRUE(chained.contains(QPointF(45, 40)));
    EXPECT_FALSE(chained.contains(QPointF(40, 40.2)));
    EXPECT_FALSE(chained.contains(QPointF(30.2, 45)));
    EXPECT_FALSE(chained.contains(QPointF(35, 40.2)));
    QPainterPath lone;
    // The box reaches five pixels beyond the cell of (3, 0) on all sides, so a stray link from
    // that lone module would enlarge the bounds. The result also shows that style 2 splits its gap
    // into half a pixel on each side.
    lone.addRect(QRectF(15, 15, 20, 20));
    EXPECT_EQ(chained.intersected(lone).boundingRect(), QRectF(20.5, 20.5, 9, 9));
    // Four modules plus four links, two for each of the two touching pairs.
    EXPECT_EQ(moveCount(chained), 4 + 2 * 2);

    // Tiles: four quarters with gaps through the middle of the cell. pr 20: (1, 1) is x 60 to 80, y 80 to 100.
    const DrawGeometry tiled = geometry(4, 6, 0.25f, 0, 20);
    const QPainterPath tiles = shapesOf(tiled, mask);
    EXPECT_EQ(moveCount(tiles), 4 * 4);
    // Each quarter of the 20-pixel cell is 10 by 10 and loses one pixel on its left and bottom,
    // leaving 9 by 9.
    EXPECT_EQ(subpaths(tiles)[0].boundingRect(), QRectF(61, 81, 9, 9));
    EXPECT_EQ(subpaths(tiles)[3].boundingRect(), QRectF(71, 91, 9, 9));
    const QImage image = paint({tiles}, tiled.imageResolution);
    EXPECT_TRUE(inked(image, 65, 85));
    EXPECT_TRUE(inked(image, 75, 95));
    EXPECT_FALSE(inked(image, 70, 85));
    EXPECT_FALSE(inked(image, 65, 90));
}

// Style 7 makes one draw per dark module, so the number of calls must equal the dark count. An
// extra or missing draw would shift the angles of the modules after it.
TEST(ModuleShapes, RotatedTurnsEachModuleByItsOwnDraw)
{
    int w = 0;
    const std::vector<std::uint8_t> mask = symbolMask("rotated", w);
    ASSERT_GT(w, 0);
    const DrawGeometry g = geometry(w, 7, 0.2f);
    int dark = 0;
    for (const std::uint8_t byte : mask)
        dark += byte >= 16 ? 1 : 0;

    SequenceRandom first({2, 29, 7, 18, 11});
    SequenceRandom same({2, 29, 7, 18, 11});
    SequenceRandom other({5, 13, 22, 0});
    const QPainterPath a = moduleShapesPath(g, mask.data(), first);
    EXPECT_EQ(first.calls, dark);
    EXPECT_EQ(moduleShapesPath(g, mask.data(), same), a);
    EXPECT_NE(moduleShapesPath(g, mask.data(), other), a);
    DefaultRandomSource seeded1(7);
    DefaultRandomSource seeded2(8);
    EXPECT_NE(moduleShapesPath(g, mask.data(), seeded1), moduleShapesPath(g, mask.data(), seeded2));

    // 15 draws 0°: the platform's rounded rectangle, unturned.
    SequenceRandom straight({15});
    const TestMask one({"...", ".#.", "..."});
    const DrawGeometry small = geometry(3, 7, 0.2f);
    QPainterPath expected;
    // Path equality includes the fill rule, so the expected path needs the same one.
    expected.setFillRule(Qt::WindingFill);
    // The corner radius of 2 is 0.2 of the ten-pixel cell; 0.2 of the nine-pixel square would be
    // 1.8.
    expected.addRoundedRect(QRectF(31, 31, 9, 9), 2, 2, Qt::AbsoluteSize);
    EXPECT_EQ(moduleShapesPath(small, one.bytes.data(), straight), expected);
    // 16 draws +1°, counter-clockwise about (31 + 4.75, 31 + 4.75).
    SequenceRandom turned({16});
    const QPainterPath turnedPath = moduleShapesPath(small, one.bytes.data(), turned);
    QTransform turn;
    // The turning point 35.75 is neither the centre of the square, 35.5, nor that of the cell, 35.
    // Using either would shift the outline by more than the tolerance.
    turn.translate(35.75, 35.75);
    turn.rotate(1);
    turn.translate(-35.75, -35.75);
    const QPainterPath want = turn.map(expected);
    std::vector<PathStep> steps;
    for (int k = 0; k < want.elementCount(); ++k)
        steps.push_back({want.elementAt(k).type, want.elementAt(k).x, want.elementAt(k).y});
    expectElements(turnedPath, steps);
}

// Under the winding rule, overlapping shapes with the same direction add up and stay filled. A
// clockwise shape would cancel a counter-clockwise one where they overlap and leave a hole.
TEST(ModuleShapes, EveryShapeRunsCounterClockwise)
{
    int w = 0;
    const std::vector<std::uint8_t> mask = symbolMask("Every shape of every style, turned or not.", w);
    ASSERT_GT(w, 0);
    for (const int style : kAllStyles) {
        for (const float radius : {0.0f, 0.5f}) {
            DefaultRandomSource random(3);
            const QPainterPath path = moduleShapesPath(geometry(w, style, radius), mask.data(), random);
            ASSERT_FALSE(path.isEmpty());
            EXPECT_EQ(path.fillRule(), Qt::WindingFill);
            int index = 0;
            for (const QPainterPath& part : subpaths(path)) {
                // toFillPolygon flattens the curves into short lines, so the area formula also
                // works for rounded shapes.
                const double area = signedArea(part.toFillPolygon());
                EXPECT_GT(area, 0) << "style " << style << " radius " << radius << " subpath " << index;
                ++index;
            }
        }
    }
}

// Painting the shapes one by one inks their union. A single fill must give the same pixels, which
// shows that overlaps neither cancel nor leave seams. Opaque black without antialiasing makes
// painting a pixel twice harmless, so the images can be compared exactly.
TEST(ModuleShapes, OneFillEqualsFillingEachShape)
{
    const TestMask mask(
        {"##.#..##", "#.###.#.", ".##.#..#", "#..###.#", "##.#.##.", ".#..#..#", "#.####..", "..#..###"});
    for (const int style : kAllStyles) {
        for (const float radius : {0.0f, 0.5f}) {
            const DrawGeometry g = geometry(8, style, radius);
            const QPainterPath path = shapesOf(g, mask);
            const QImage once = paint({path}, g.imageResolution);
            const QImage each = paint(subpaths(path), g.imageResolution);
            EXPECT_EQ(once, each) << "style " << style << " radius " << radius;
        }
    }
}

// Follows the whole way from text to pixels for style 0, and checks light modules as well as dark
// ones.
TEST(ModuleShapes, PaintedBasicSymbolMatchesMask)
{
    int w = 0;
    const std::vector<std::uint8_t> mask = symbolMask("Hello", w);
    ASSERT_EQ(w, 21);
    const DrawGeometry g = geometry(w, 0);
    SequenceRandom random({0});
    const QImage image = paint({moduleShapesPath(g, mask.data(), random)}, g.imageResolution);
    // (21 + 4) × 10 = 250: the symbol plus a margin of two modules on each side.
    ASSERT_EQ(image.width(), 250);
    for (int row = 0; row < w; ++row) {
        for (int column = 0; column < w; ++column) {
            const QPointF centre = centreOf(g, row, column);
            EXPECT_EQ(inked(image, int(centre.x()), int(centre.y())), mask[std::size_t(row * w + column)] >= 16)
                << row << "," << column;
        }
    }
    // The quiet zone stays empty; row 0 is at the top of the image.
    EXPECT_FALSE(inked(image, 10, 10));
    // Reads the image directly, counting from the top: with a margin of 20 pixels, (25, 25) is the
    // middle of row 0, column 0, the dark corner of a finder pattern.
    EXPECT_TRUE(qAlpha(image.pixel(25, 25)) != 0);
}
