#pragma once

#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <vector>

namespace wux {

// A place on the earth, in degrees.
struct GeoCoordinate
{
    double latitude = 0;
    double longitude = 0;

    friend bool operator==(const GeoCoordinate&, const GeoCoordinate&) = default;
};

// The box of a place, in degrees; west may exceed east for a box across the antimeridian.
struct GeoBoundingBox
{
    double south = 0;
    double north = 0;
    double west = 0;
    double east = 0;

    friend bool operator==(const GeoBoundingBox&, const GeoBoundingBox&) = default;
};

// One tile of a map drawn at one zoom level: its column (wrapped around the world), its row and
// where it lies in the view.
struct TilePlacement
{
    int z = 0;
    int x = 0;
    int y = 0;
    QRectF target;
};

// The Web-Mercator projection of slippy maps: at zoom z the world is a square of 256 * 2^z pixels,
// x growing east from the antimeridian, y growing south from the northern limit.
namespace mercator {

inline constexpr int tileSize = 256;
// The latitude at which the projected world is square.
inline constexpr double maximumLatitude = 85.051128779806592;
inline constexpr double minimumZoom = 1;
inline constexpr double maximumZoom = 19;

// The side of the world in pixels.
double worldSize(double zoom);
// The point of a coordinate in world pixels; latitudes beyond the limit are taken at the limit.
QPointF project(const GeoCoordinate& coordinate, double zoom);
// The coordinate of a point in world pixels; the longitude comes back within [-180, 180).
GeoCoordinate unproject(const QPointF& world, double zoom);

// A longitude brought into [-180, 180).
double wrappedLongitude(double longitude);
// A coordinate the map can show: the latitude within the projection's limit, the longitude within
// ±180, a number that is not finite taken as 0.
GeoCoordinate clampedForDisplay(const GeoCoordinate& coordinate);

// The zoom level whose tiles are drawn for a zoom: the nearest whole level within the limits.
int tileLevel(double zoom);
// The tiles that cover a view of that size around the centre, row by row.
std::vector<TilePlacement> visibleTiles(const GeoCoordinate& centre, double zoom, const QSizeF& viewSize);

// The point in the view of a coordinate, and the reverse, for a map at that centre and zoom.
QPointF viewPoint(const GeoCoordinate& coordinate, const GeoCoordinate& centre, double zoom, const QSizeF& viewSize);
GeoCoordinate coordinateAt(const QPointF& point, const GeoCoordinate& centre, double zoom, const QSizeF& viewSize);

// The centre of a box, taken in projected space as the map shows it.
GeoCoordinate centreOf(const GeoBoundingBox& box);
// The largest zoom within the limits at which the whole box fits the view.
double zoomToFit(const GeoBoundingBox& box, const QSizeF& viewSize);
// The zoom at which a camera looking straight down from that height sees what the view shows:
// a vertical field of view of 30 degrees over the view's height.
double zoomForEyeAltitude(double metres, double latitude, double viewHeight);

} // namespace mercator

} // namespace wux

Q_DECLARE_METATYPE(wux::GeoCoordinate)
