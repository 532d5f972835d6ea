/*
 * Converts between degrees, world pixels and view pixels for a Web-Mercator map, and picks the
 * tiles and zooms that fit a view. Latitudes pass through unitY and its inverse latitudeOfUnitY,
 * which work in fractions of the world independent of zoom; worldSize turns such fractions into
 * pixels. viewPoint and coordinateAt add the offset of the view's centre to project and unproject.
 * No state is kept, so calls may come in any order.
 */
#include "WebMercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wux::mercator {

namespace {

constexpr double earthCircumference = 40075016.686;
constexpr double verticalFieldOfView = 30.0;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// The projected y of a latitude, 0 at the northern limit and 1 at the southern one.
double unitY(double latitude)
{
    // The clamp keeps the tangent away from zero and infinity at the poles. Latitude 0 gives
    // tan(pi/4) = 1, whose logarithm is 0, hence 0.5.
    const double phi = radians(std::clamp(latitude, -maximumLatitude, maximumLatitude));
    return 0.5 - std::log(std::tan(std::numbers::pi / 4 + phi / 2)) / (2 * std::numbers::pi);
}

// Inverts unitY without clamping: a y outside 0 to 1 gives a latitude beyond maximumLatitude,
// towards 90 degrees.
double latitudeOfUnitY(double y)
{
    return degrees(2 * std::atan(std::exp((0.5 - y) * 2 * std::numbers::pi)) - std::numbers::pi / 2);
}

} // namespace

double worldSize(double zoom)
{
    return tileSize * std::exp2(zoom);
}

QPointF project(const GeoCoordinate& coordinate, double zoom)
{
    const double size = worldSize(zoom);
    return {(coordinate.longitude + 180.0) / 360.0 * size, unitY(coordinate.latitude) * size};
}

GeoCoordinate unproject(const QPointF& world, double zoom)
{
    const double size = worldSize(zoom);
    return {latitudeOfUnitY(world.y() / size), wrappedLongitude(world.x() / size * 360.0 - 180.0)};
}

double wrappedLongitude(double longitude)
{
    if (longitude >= -180.0 && longitude < 180.0)
        return longitude;
    // fmod keeps the sign of its dividend, so a negative remainder needs another turn: -190 gives
    // -10, then 350, then 170.
    const double wrapped = std::fmod(longitude + 180.0, 360.0);
    return (wrapped < 0 ? wrapped + 360.0 : wrapped) - 180.0;
}

GeoCoordinate clampedForDisplay(const GeoCoordinate& coordinate)
{
    // Non-finite values are replaced first because std::clamp lets NaN through. Longitude is
    // clamped, not wrapped: 190 becomes 180, not -170.
    return {std::clamp(finiteOrZero(coordinate.latitude), -maximumLatitude, maximumLatitude),
            std::clamp(finiteOrZero(coordinate.longitude), -180.0, 180.0)};
}

int tileLevel(double zoom)
{
    // Clamping before rounding keeps the level within 0 to 19, so visibleTiles can shift 1 by it
    // without overflow.
    return int(std::lround(std::clamp(zoom, 0.0, maximumZoom)));
}

std::vector<TilePlacement> visibleTiles(const GeoCoordinate& centre, double zoom, const QSizeF& viewSize)
{
    const int level = tileLevel(zoom);
    // View pixels per pixel of the level: zoom 3.5 rounds to level 4, whose tiles shrink by about
    // 0.71.
    const double scale = std::exp2(zoom - level);
    const int count = 1 << level;
    const QPointF centreWorld = project(centre, level);
    // The view's top-left corner in pixels of the level.
    const double left = centreWorld.x() - viewSize.width() / 2 / scale;
    const double top = centreWorld.y() - viewSize.height() / 2 / scale;
    // Columns may run below 0 or past the last one, since the world repeats sideways; rows are cut
    // to the world. Ceil minus 1 leaves out a tile that only touches the far edge: an edge at 512
    // ends at column 1.
    const int firstColumn = int(std::floor(left / tileSize));
    const int lastColumn = int(std::ceil((left + viewSize.width() / scale) / tileSize)) - 1;
    const int firstRow = std::max(0, int(std::floor(top / tileSize)));
    const int lastRow = std::min(count - 1, int(std::ceil((top + viewSize.height() / scale) / tileSize)) - 1);

    std::vector<TilePlacement> tiles;
    if (lastRow >= firstRow && lastColumn >= firstColumn)
        tiles.reserve(std::size_t(lastRow - firstRow + 1) * std::size_t(lastColumn - firstColumn + 1));
    for (int row = firstRow; row <= lastRow; ++row) {
        // Whole-pixel edges shared by neighbours, so scaled tiles meet without seams.
        const double y0 = std::round((row * tileSize - top) * scale);
        const double y1 = std::round(((row + 1) * tileSize - top) * scale);
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const double x0 = std::round((column * tileSize - left) * scale);
            const double x1 = std::round(((column + 1) * tileSize - left) * scale);
            // The remainder of a negative column is negative, so count is added: column -1 of 8
            // becomes 7. The target rectangle keeps the unwrapped column, so repeated tiles lie
            // side by side.
            const int wrapped = ((column % count) + count) % count;
            tiles.push_back({level, wrapped, row, QRectF(x0, y0, x1 - x0, y1 - y0)});
        }
    }
    return tiles;
}

QPointF viewPoint(const GeoCoordinate& coordinate, const GeoCoordinate& centre, double zoom, const QSizeF& viewSize)
{
    const double size = worldSize(zoom);
    // One shift by the world's width is enough while both longitudes are within ±180. From centre
    // 179 to -179 the difference is -358 degrees, which becomes 2 degrees east.
    QPointF delta = project(coordinate, zoom) - project(centre, zoom);
    // The nearer of the copies of the world side by side.
    if (delta.x() > size / 2)
        delta.rx() -= size;
    else if (delta.x() < -size / 2)
        delta.rx() += size;
    return QPointF(viewSize.width() / 2, viewSize.height() / 2) + delta;
}

GeoCoordinate coordinateAt(const QPointF& point, const GeoCoordinate& centre, double zoom, const QSizeF& viewSize)
{
    const QPointF world = project(centre, zoom) + point - QPointF(viewSize.width() / 2, viewSize.height() / 2);
    return unproject(world, zoom);
}

GeoCoordinate centreOf(const GeoBoundingBox& box)
{
    // Averaging projected y differs from averaging latitudes: a box from 0 to 60 degrees centres
    // near 35.3, not 30.
    const double y = (unitY(box.north) + unitY(box.south)) / 2;
    double east = box.east;
    // West 170 and east -170 become 170 and 190, whose middle wraps to -180; unshifted, it would
    // be 0, across the world.
    if (east < box.west)
        east += 360.0;
    return {latitudeOfUnitY(y), wrappedLongitude((box.west + east) / 2)};
}

double zoomToFit(const GeoBoundingBox& box, const QSizeF& viewSize)
{
    double east = box.east;
    if (east < box.west)
        east += 360.0;
    const double unitWidth = (east - box.west) / 360.0;
    const double unitHeight = std::abs(unitY(box.south) - unitY(box.north));
    // Each axis can only lower the zoom, and one without extent is skipped, so a single point gets
    // maximumZoom. A box 90 degrees wide in 1024 pixels allows log2(1024 / 64) = 4.
    double zoom = maximumZoom;
    if (unitWidth > 0)
        zoom = std::min(zoom, std::log2(viewSize.width() / (tileSize * unitWidth)));
    if (unitHeight > 0)
        zoom = std::min(zoom, std::log2(viewSize.height() / (tileSize * unitHeight)));
    // A view with a zero side gives the logarithm of 0, minus infinity.
    if (!std::isfinite(zoom))
        return minimumZoom;
    return std::clamp(zoom, minimumZoom, maximumZoom);
}

double zoomForEyeAltitude(double metres, double latitude, double viewHeight)
{
    const double visibleMetres = 2 * metres * std::tan(radians(verticalFieldOfView / 2));
    // The negated test also catches NaN, which a plain comparison with <= 0 would let through.
    if (!(visibleMetres > 0))
        return maximumZoom;
    // The projection stretches ground by 1 / cos(latitude), so at 60 degrees a pixel covers half
    // the ground it does at the equator and the zoom comes out one lower.
    const double latitudeScale = std::cos(radians(std::clamp(latitude, -maximumLatitude, maximumLatitude)));
    const double zoom = std::log2(earthCircumference * latitudeScale * viewHeight / (tileSize * visibleMetres));
    if (!std::isfinite(zoom))
        return minimumZoom;
    return std::clamp(zoom, minimumZoom, maximumZoom);
}

} // namespace wux::mercator
