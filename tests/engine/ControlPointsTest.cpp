/*
 * Checks that ControlPoints keeps its own copy of the first points of an array, and that null or
 * empty input still gives an instance. QRPoint equality is tested too, because the comparison of
 * the held points rests on it.
 */
#include "EngineTestSupport.h"
#include "engine/ControlPoints.h"

#include <gtest/gtest.h>

#include <vector>

using namespace wux;

TEST(QRPoint, Equality)
{
    EXPECT_EQ((QRPoint {3, -4}), (QRPoint {3, -4}));
    EXPECT_NE((QRPoint {3, 4}), (QRPoint {4, 3}));
    EXPECT_NE((QRPoint {0, 1}), (QRPoint {0, 2}));
    EXPECT_EQ(QRPoint {}, (QRPoint {0, 0}));
}

TEST(ControlPoints, HoldsAPrivateCopyOfTheFirstPoints)
{
    QRPoint source[] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    const auto list = ControlPoints::pointsWithQRPoints(source, 3);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->points(), nullptr);
    EXPECT_NE(list->points(), source);
    EXPECT_EQ(list->pointCount(), 3u);

    // Both changed points lie within the three copied ones, so a list that still used the source
    // would show it.
    source[0] = {99, 99};
    source[2] = {-1, -1};
    const std::vector<QRPoint> held(list->points(), list->points() + list->pointCount());
    EXPECT_EQ(held, (std::vector<QRPoint> {{1, 2}, {3, 4}, {5, 6}}));
}

TEST(ControlPoints, NullSourceIsNotReadAndKeepsTheCount)
{
    const auto list = ControlPoints::pointsWithQRPoints(nullptr, 7);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->points(), nullptr);
    // The count alone does not say that there are points to read: here it is 7 with a null array.
    EXPECT_EQ(list->pointCount(), 7u);
}

TEST(ControlPoints, EmptyListHasNoPoints)
{
    const QRPoint source[] = {{1, 1}};
    for (const QRPoint* from : {source, static_cast<const QRPoint*>(nullptr)}) {
        const auto list = ControlPoints::pointsWithQRPoints(from, 0);
        ASSERT_NE(list, nullptr) << "empty is an instance; absent is a null pointer";
        EXPECT_EQ(list->points(), nullptr);
        EXPECT_EQ(list->pointCount(), 0u);
    }
}

TEST(ControlPoints, EveryCallMakesANewInstance)
{
    const QRPoint source[] = {{1, 1}};
    const auto first = ControlPoints::pointsWithQRPoints(source, 1);
    const auto second = ControlPoints::pointsWithQRPoints(source, 1);
    // Both lists are still alive, so their addresses cannot be equal through reuse of freed
    // memory.
    EXPECT_NE(first, second);
    EXPECT_NE(first->points(), second->points());
}
