#include "platform/WebMercator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wux {
namespace {

using namespace mercator;

TEST(WebMercator, ProjectsTheWorldOntoItsSquareAndBack)
{
    EXPECT_DOUBLE_EQ(worldSize(0), 256);
    EXPECT_DOUBLE_EQ(worldSize(3), 2048);
    const QPointF origin = project({0, 0}, 1);
    EXPECT_DOUBLE_EQ(origin.x(), 256);
    EXPECT_NEAR(origin.y(), 256, 1e-9);
    // The corners of the square are the projection's limits.
    EXPECT_NEAR(project({maximumLatitude, -180}, 0).y(), 0, 1e-9);
    EXPECT_NEAR(project({-maximumLatitude, 180}, 0).y(), 256, 1e-9);
    EXPECT_NEAR(project({89.9, 0}, 0).y(), 0, 1e-9);

    for (const GeoCoordinate place : {GeoCoordinate {48.137154, 11.576124}, GeoCoordinate {-33.8688, 151.2093},
                                      GeoCoordinate {64.1466, -21.9426}, GeoCoordinate {0, -179.5}}) {
        for (double zoom : {0.0, 4.5, 17.0}) {
            const GeoCoordinate back = unproject(project(place, zoom), zoom);
            EXPECT_NEAR(back.latitude, place.latitude, 1e-9);
            EXPECT_NEAR(back.longitude, place.longitude, 1e-9);
        }
    }
}

TEST(WebMercator, WrapsLongitudesAndClampsWhatTheMapCannotShow)
{
    EXPECT_DOUBLE_EQ(wrappedLongitude(190), -170);
    EXPECT_DOUBLE_EQ(wrappedLongitude(-190), 170);
    EXPECT_DOUBLE_EQ(wrappedLongitude(180), -180);
    EXPECT_DOUBLE_EQ(wrappedLongitude(540.5), -179.5);
    EXPECT_DOUBLE_EQ(wrappedLongitude(12.5), 12.5);

    struct Case
    {
        GeoCoordinate stored;
        GeoCoordinate shown;
    };
    const double nan = std::nan("");
    for (const Case& c :
         {Case {{95, 200}, {maximumLatitude, 180}}, Case {{-91, -181}, {-maximumLatitude, -180}},
          Case {{nan, 12.5}, {0, 12.5}}, Case {{48.1, INFINITY}, {48.1, 0}}, Case {{0, 12.5}, {0, 12.5}}}) {
        const GeoCoordinate shown = clampedForDisplay(c.stored);
        EXPECT_DOUBLE_EQ(shown.latitude, c.shown.latitude);
        EXPECT_DOUBLE_EQ(shown.longitude, c.shown.longitude);
    }
}

TEST(WebMercator, VisibleTilesCoverTheViewEdgeToEdge)
{
    // Zoom 2 at (0, 0): the 1024-pixel world is centred in a 600 x 400 view.
    const std::vector<TilePlacement> tiles = visibleTiles({0, 0}, 2, QSizeF(600, 400));
    ASSERT_EQ(tiles.size(), 4u * 2u);
    EXPECT_EQ(tiles.front().z, 2);
    EXPECT_EQ(tiles.front().x, 0);
    EXPECT_EQ(tiles.front().y, 1);
    EXPECT_EQ(tiles.front().target, QRectF(-212, -56, 256, 256));
    EXPECT_EQ(tiles.back().x, 3);
    EXPECT_EQ(tiles.back().y, 2);
    // A view that ends on a tile edge takes no tile beyond it.
    EXPECT_EQ(visibleTiles({0, 0}, 2, QSizeF(512, 512)).size(), 4u);

    // Across the antimeridian the columns wrap; half a level up the tiles are scaled and meet.
    const std::vector<TilePlacement> wrapped = visibleTiles({0, 179.9}, 3.5, QSizeF(1280, 800));
    bool sawFirst = false, sawLast = false;
    for (const TilePlacement& tile : wrapped) {
        EXPECT_EQ(tile.z, 4);
        EXPECT_GE(tile.x, 0);
        EXPECT_LT(tile.x, 16);
        sawFirst = sawFirst || tile.x == 0;
        sawLast = sawLast || tile.x == 15;
        EXPECT_NEAR(tile.target.width(), 256 * std::exp2(-0.5), 1.0);
    }
    EXPECT_TRUE(sawFirst && sawLast);
    for (std::size_t i = 1; i < wrapped.size(); ++i) {
        if (wrapped[i].y == wrapped[i - 1].y) {
            EXPECT_EQ(wrapped[i].target.left(), wrapped[i - 1].target.right());
        }
    }

    // Rows stop at the poles.
    for (const TilePlacement& tile : visibleTiles({maximumLatitude, 0}, 1, QSizeF(800, 800)))
        EXPECT_LE(tile.y, 1);
}

TEST(WebMercator, ViewPointsAndCoordinatesAreInverse)
{
    const GeoCoordinate centre {52.52, 13.405};
    const QSizeF view(640, 480);
    EXPECT_EQ(viewPoint(centre, centre, 12, view), QPointF(320, 240));
    const GeoCoordinate corner = coordinateAt(QPointF(0, 0), centre, 12, view);
    EXPECT_GT(corner.latitude, centre.latitude);
    EXPECT_LT(corner.longitude, centre.longitude);
    const QPointF back = viewPoint(corner, centre, 12, view);
    EXPECT_NEAR(back.x(), 0, 1e-6);
    EXPECT_NEAR(back.y(), 0, 1e-6);
    // The nearer copy of the world: a place just across the antimeridian lies just beside.
    EXPECT_NEAR(viewPoint({0, -179.9}, {0, 179.9}, 3, view).x(), 320 + 0.2 / 360 * worldSize(3), 1e-6);
}

TEST(WebMercator, FitsBoxesAndEyeAltitudes)
{
    // A box of one tile's width at zoom 10 in a view 512 wide fits at zoom 11.
    const double tileDegrees = 360.0 / 1024;
    const GeoBoundingBox box {-0.0001, 0.0001, 0, tileDegrees};
    EXPECT_NEAR(zoomToFit(box, QSizeF(512, 512)), 11, 1e-9);
    const GeoCoordinate centre = centreOf(box);
    EXPECT_NEAR(centre.latitude, 0, 1e-9);
    EXPECT_NEAR(centre.longitude, tileDegrees / 2, 1e-12);
    // The centre of a tall box lies where the projection puts it, north of the mean latitude.
    EXPECT_GT(centreOf({40, 70, 0, 1}).latitude, 55);
    EXPECT_NEAR(centreOf({0, 1, 170, -170}).longitude, -180, 1e-9);
    EXPECT_DOUBLE_EQ(zoomToFit({1, 1, 2, 2}, QSizeF(500, 500)), maximumZoom);
    EXPECT_DOUBLE_EQ(zoomToFit({-85, 85, -180, 180}, QSizeF(100, 100)), minimumZoom);

    // 10 km up, a 500-pixel view sees about 5.4 km: zoom 13.8 at the equator, less near the poles.
    EXPECT_NEAR(zoomForEyeAltitude(10000, 0, 500), 13.83, 0.01);
    EXPECT_NEAR(zoomForEyeAltitude(10000, 60, 500), 12.83, 0.01);
    EXPECT_GT(zoomForEyeAltitude(1000, 0, 500), zoomForEyeAltitude(10000, 0, 500));
    EXPECT_DOUBLE_EQ(zoomForEyeAltitude(0, 0, 500), maximumZoom);
}

} // namespace
} // namespace wux
