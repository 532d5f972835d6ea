#include "EngineTestSupport.h"
#include "engine/DrawGeometry.h"
#include "engine/ModulePainter.h"
#include "engine/ModuleShapes.h"
#include "engine/PathRecorder.h"
#include "engine/QRFilter.h"
#include "engine/QRGenerator.h"
#include "engine/RandomSource.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainterPath>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

using namespace wux;

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The elements of a path, each compared to the bit.
void expectSameElements(const QPainterPath& path, const PathRecorder& recorder, const std::string& where)
{
    ASSERT_EQ(path.elementCount(), recorder.elementCount()) << where;
    for (int k = 0; k < path.elementCount(); ++k) {
        const QPainterPath::Element e = path.elementAt(k);
        const QPainterPath::Element& r = recorder.elementData()[k];
        EXPECT_EQ(e.type, r.type) << where << ", element " << k;
        EXPECT_EQ(std::memcmp(&e.x, &r.x, sizeof e.x), 0) << where << ", element " << k << " x";
        EXPECT_EQ(std::memcmp(&e.y, &r.y, sizeof e.y), 0) << where << ", element " << k << " y";
    }
}

// Records the shapes of g into recorder and checks that they are the path's elements and that the
// module painter fills both alike; returns the stamps of the recorder's fill.
std::size_t expectRecordedAsPath(const DrawGeometry& g, const std::uint8_t* mask, PathRecorder& recorder,
                                 const std::string& where)
{
    DefaultRandomSource forPath(5);
    const QPainterPath path = moduleShapesPath(g, mask, forPath);
    DefaultRandomSource forRecorder(5);
    moduleShapes(recorder, g, mask, forRecorder);
    expectSameElements(path, recorder, where);

    QImage fromPath(g.imageResolution, g.imageResolution, QImage::Format_ARGB32_Premultiplied);
    fromPath.fill(Qt::transparent);
    QImage fromRecorder = fromPath;
    ModulePainter(fromPath).fill(path);
    ModulePainter painter(fromRecorder);
    painter.fill(recorder);
    EXPECT_TRUE(fromPath == fromRecorder) << where;
    return painter.stampCount();
}

} // namespace

// The recorder keeps what QPainterPath keeps for the calls it treats specially.
TEST(PathRecorderTest, KeepsTheElementsAPathKeeps)
{
    struct Case
    {
        const char* name;
        std::function<void(QPainterPath&)> path;
        std::function<void(PathRecorder&)> recorder;
    };
    // Each case as calls on any of the two.
#define BOTH(calls) [](QPainterPath& p) { calls; }, [](PathRecorder& p) { calls; }
    const Case cases[] = {
        {"nothing", BOTH((void)p)},
        {"line without a move", BOTH(p.lineTo(QPointF(3, 4)))},
        {"move after move", BOTH(p.moveTo(QPointF(1, 1)); p.moveTo(QPointF(2, 2)); p.lineTo(QPointF(5, 2)))},
        {"line to the same point",
         BOTH(p.moveTo(QPointF(1, 1)); p.lineTo(QPointF(1, 1)); p.lineTo(QPointF(1 + 1e-13, 1));
              p.lineTo(QPointF(4, 1)))},
        {"line near zero", BOTH(p.moveTo(QPointF(0, 0)); p.lineTo(QPointF(1e-13, 0)); p.lineTo(QPointF(2e-12, 0)))},
        {"curve on the current point",
         BOTH(p.moveTo(QPointF(2, 2)); p.cubicTo(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
              p.lineTo(QPointF(3, 3)))},
        {"curve away", BOTH(p.moveTo(QPointF(2, 2)); p.cubicTo(QPointF(2, 2), QPointF(2, 2), QPointF(5, 1)))},
        {"rectangles", BOTH(p.addRect(QRectF(1, 2, 3, 4)); p.addRect(QRectF(10, 10, 2, 2)))},
        {"line after a rectangle", BOTH(p.addRect(QRectF(1, 2, 3, 4)); p.lineTo(QPointF(9, 9)))},
        {"curve after a rectangle",
         BOTH(p.addRect(QRectF(1, 2, 3, 4)); p.cubicTo(QPointF(5, 5), QPointF(6, 6), QPointF(7, 5)))},
        {"empty rectangle", BOTH(p.addRect(QRectF(1, 2, 0, 0)); p.addRect(QRectF(1, 2, 0, 3)))},
        {"rounded rectangle",
         [](QPainterPath& p) {
             p.moveTo(QPointF(0, 0));
             p.addRoundedRect(QRectF(1.5, 2.25, 9, 9), 2.5, 2.5, Qt::AbsoluteSize);
             p.lineTo(QPointF(0, 20));
         },
         [](PathRecorder& p) {
             p.moveTo(QPointF(0, 0));
             p.addRoundedRect(QRectF(1.5, 2.25, 9, 9), 2.5);
             p.lineTo(QPointF(0, 20));
         }},
        {"rounded rectangle without radius", [](QPainterPath& p) { p.addRect(QRectF(1, 1, 4, 4)); },
         [](PathRecorder& p) { p.addRoundedRect(QRectF(1, 1, 4, 4), 0); }},
        {"points that are no numbers",
         BOTH(p.moveTo(QPointF(1, 1)); p.lineTo(QPointF(kNan, 2)); p.lineTo(QPointF(kInfinity, 2));
              p.lineTo(QPointF(1e130, 2)); p.cubicTo(QPointF(2, 2), QPointF(kNan, 3), QPointF(4, 4));
              p.moveTo(QPointF(kNan, 0)); p.addRect(QRectF(0, 0, kInfinity, 1)); p.lineTo(QPointF(5, 5)))},
    };
#undef BOTH
    for (const Case& c : cases) {
        QPainterPath path;
        PathRecorder recorder;
        c.path(path);
        c.recorder(recorder);
        // An untouched path holds nothing; the recorder holds the move to the origin a path starts
        // with as soon as anything is added.
        if (path.elementCount() == 0) {
            EXPECT_EQ(recorder.elementCount(), 1) << c.name;
            continue;
        }
        expectSameElements(path, recorder, c.name);
    }
}

// Every pixel style at several module sizes and corner radii, also with the finder areas left out:
// the recorded outline is the path's, to the bit, and the module painter fills both alike.
TEST(PathRecorderTest, RecordsEveryStyleAsItsPath)
{
    QRGenerator generator;
    ASSERT_TRUE(test::encodeTextOfVersion(generator, 3));
    const std::unique_ptr<QRFilter> filter = QRFilter::filterWithQRCode(generator.qrCode());
    for (int style = -1; style <= 14; ++style) {
        for (const float pr : {10.0f, 7.0f, 11.0f}) {
            for (const float radius : {0.0f, 0.25f, 0.5f}) {
                const int finderStyle = style % 3 == 0 ? 2 : 0;
                const DrawGeometry g = DrawGeometry::make(filter->width(), pr, radius, style, finderStyle);
                const std::string where = "style " + std::to_string(style) + ", pr " + std::to_string(pr) +
                    ", radius " + std::to_string(radius);
                PathRecorder recorder;
                expectRecordedAsPath(g, filter->filter(), recorder, where);
            }
        }
    }
}

// A kept subpath placed again whole pixels away is the calls made there, element for element; a
// subpath off the 2^-32 grid or a move beyond the bound is not copied.
TEST(PathRecorderTest, RepeatsAKeptSubpathWherePlacingItIsExact)
{
    const auto square = [](auto& p, double x, double y) {
        p.moveTo(QPointF(x, y));
        p.lineTo(QPointF(x + 2.25, y));
        p.cubicTo(QPointF(x + 3, y), QPointF(x + 3, y + 0.5), QPointF(x + 3, y + 1.125));
        p.lineTo(QPointF(x, y + 1.125));
        p.lineTo(QPointF(x, y));
    };
    QPainterPath path;
    PathRecorder recorder;
    square(path, 0.5, 1.25);
    square(recorder, 0.5, 1.25);
    const int kept = recorder.keepSubpath();
    ASSERT_EQ(kept, 0);
    // A lone move at the end is replaced by the copy's, as by a move.
    path.moveTo(QPointF(40, 40));
    recorder.moveTo(QPointF(40, 40));
    square(path, 7.5, -2.75);
    EXPECT_TRUE(recorder.repeat(kept, 7, -4));
    square(path, 100.5, 31.25);
    EXPECT_TRUE(recorder.repeat(kept, 100, 30));
    EXPECT_FALSE(recorder.repeat(kept, 300000, 0));
    EXPECT_FALSE(recorder.repeat(1, 0, 0));
    expectSameElements(path, recorder, "copies");
    ASSERT_EQ(recorder.repeats().size(), 2u);
    EXPECT_EQ(recorder.repeats()[0].firstElement, 7);
    EXPECT_EQ(recorder.repeats()[1].firstElement, 14);

    PathRecorder offGrid;
    square(offGrid, 0.1, 0);
    EXPECT_EQ(offGrid.keepSubpath(), -1);
    PathRecorder loneMove;
    loneMove.moveTo(QPointF(1, 1));
    EXPECT_EQ(loneMove.keepSubpath(), -1);
}

// Tiles are copied where their sizes are exact binary fractions, and the recorded outline stays the
// path's to the bit, filled alike, at whole, half and inexact module sizes and clamped radii.
TEST(PathRecorderTest, CopiedTilesAreThePathsTiles)
{
    QRGenerator generator;
    ASSERT_TRUE(test::encodeTextOfVersion(generator, 2));
    const std::unique_ptr<QRFilter> filter = QRFilter::filterWithQRCode(generator.qrCode());
    struct Case
    {
        float pr;
        float radius;
        bool copied;
    };
    const Case cases[] = {
        {10.0f, 0.25f, true},
        {7.5f, 0.25f, true},
        {5.0f, 1.0f, true},
        {20.0f, 0.0f, true},
        {2.5f, 0.5f, true},
        {10.0f, 0.1f, true},
        {15.0f, 0.37f, true},
        // A side or gap that is no binary fraction: drawn tile by tile.
        {12.0f, 0.0f, false},
        {7.0f, 0.25f, false},
        {0.5f, 0.25f, false},
        // Corners that leave a side barely longer than themselves: drawn too.
        {10.0f, 0.49999997f, false},
    };
    for (const Case& c : cases) {
        const std::string where = "pr " + std::to_string(c.pr) + ", radius " + std::to_string(c.radius);
        const DrawGeometry g = DrawGeometry::make(filter->width(), c.pr, c.radius, 6, 0);
        PathRecorder recorder;
        const std::size_t stamps = expectRecordedAsPath(g, filter->filter(), recorder, where);
        EXPECT_EQ(!recorder.repeats().empty(), c.copied) << where;
        // Each tile either kept or copied.
        if (c.copied) {
            EXPECT_EQ(stamps, recorder.repeats().size() + recorder.kept().size()) << where;
        }
    }
}
