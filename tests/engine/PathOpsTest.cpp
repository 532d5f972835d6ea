/*
 * Checks two path helpers: one turns a shared path about a point, the other returns a closed copy
 * of a path. The rotation tests compare pointers as well as coordinates, because sharing the input
 * is part of the result at angle zero. The closing tests count path elements, since a closing line
 * shows up as exactly one more.
 */
#include "engine/PathOps.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <numbers>

using namespace wux;

namespace {

// A lone move counts as an empty path in Qt, so a line of length 1 follows it. Element 0 is still
// the point under test.
std::shared_ptr<const QPainterPath> pointPath(QPointF point)
{
    QPainterPath path;
    path.moveTo(point);
    path.lineTo(point + QPointF(1, 0));
    return std::make_shared<const QPainterPath>(path);
}

} // namespace

TEST(PathOpsTest, ZeroAngleHandsBackTheVeryObject)
{
    const auto path = pointPath({3, 4});
    EXPECT_EQ(rotatedPath(path, 0.0, {10, 10}).get(), path.get());
    // Negative zero compares equal to zero, so it must take the same shortcut.
    EXPECT_EQ(rotatedPath(path, -0.0, {0, 0}).get(), path.get());
}

TEST(PathOpsTest, NullPathStaysNull)
{
    EXPECT_EQ(rotatedPath(nullptr, 1.0, {0, 0}), nullptr);
}

TEST(PathOpsTest, TurnsCounterClockwiseAboutThePoint)
{
    struct Case
    {
        QPointF start;
        double radians;
        QPointF about;
        QPointF expected;
    };
    // In the second case the offset from the centre is (1, 0); a quarter turn makes it (0, 1),
    // which gives (1, 2). In the last case the point is the centre and stays put at any angle.
    const Case cases[] = {
        {{1, 0}, std::numbers::pi / 2, {0, 0}, {0, 1}},
        {{2, 1}, std::numbers::pi / 2, {1, 1}, {1, 2}},
        {{1, 0}, std::numbers::pi, {0, 0}, {-1, 0}},
        {{1, 0}, -std::numbers::pi / 2, {0, 0}, {0, -1}},
        {{5, 5}, 1.234, {5, 5}, {5, 5}},
    };
    for (const Case& c : cases) {
        const auto source = pointPath(c.start);
        const auto turned = rotatedPath(source, c.radians, c.about);
        // Even a turn that leaves the point in place yields a new object.
        ASSERT_NE(turned.get(), source.get());
        const QPainterPath::Element first = turned->elementAt(0);
        EXPECT_NEAR(first.x, c.expected.x(), 1e-12) << c.radians;
        EXPECT_NEAR(first.y, c.expected.y(), 1e-12) << c.radians;
        // The source is left as it was.
        EXPECT_EQ(source->elementAt(0).x, c.start.x());
    }
}

TEST(PathOpsTest, ClosedPathOfEmptyPathIsNothing)
{
    EXPECT_FALSE(closedPath(QPainterPath()).has_value());
}

TEST(PathOpsTest, ClosesTheLastSubpathOnce)
{
    QPainterPath open;
    open.moveTo(0, 0);
    open.lineTo(4, 0);
    open.lineTo(4, 3);
    const auto closed = closedPath(open);
    ASSERT_TRUE(closed.has_value());
    // Three elements plus the line back to (0, 0).
    ASSERT_EQ(closed->elementCount(), 4);
    EXPECT_EQ(closed->elementAt(3).x, 0);
    EXPECT_EQ(closed->elementAt(3).y, 0);
    EXPECT_EQ(open.elementCount(), 3);

    // A path that already ends closed gains nothing.
    const auto again = closedPath(*closed);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->elementCount(), closed->elementCount());
}

TEST(PathOpsTest, KeepsCurvesAndEarlierSubpaths)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(1, 0);
    path.moveTo(10, 10);
    path.cubicTo(12, 10, 12, 12, 10, 12);
    const auto closed = closedPath(path);
    ASSERT_TRUE(closed.has_value());
    // The first subpath stays open; the curve keeps its control points; the last subpath ends at its start.
    EXPECT_EQ(closed->elementAt(1).x, 1);
    // A cubic takes three elements, so indices 3 to 5 hold this curve and index 3 is its first
    // control point.
    EXPECT_EQ(closed->elementAt(3).type, QPainterPath::CurveToElement);
    EXPECT_EQ(closed->elementAt(3).x, 12);
    const QPainterPath::Element last = closed->elementAt(closed->elementCount() - 1);
    EXPECT_EQ(last.x, 10);
    EXPECT_EQ(last.y, 10);
    EXPECT_EQ(closed->elementCount(), path.elementCount() + 1);
}
