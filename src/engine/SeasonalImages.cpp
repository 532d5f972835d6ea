/*
 * Decorates a QR code with hearts or eggs in two steps: seasonalPlacements turns the module mask
 * into a list of rectangles and image names, and insertImages loads and paints that list in order.
 * One random number is drawn for each placement as it is added, so the order of the loops decides
 * which picture a seed gives. Other pixel styles leave the list empty and the painter untouched.
 */
#include "SeasonalImages.h"

#include "ControlPoints.h"
#include "QRFilter.h"
#include "RandomSource.h"

#include <QHash>
#include <QPainter>

namespace wux {

namespace {

constexpr std::int32_t valentineStyle = 3;
constexpr std::int32_t easterStyle = 4;

QString heartName(std::uint32_t pick)
{
    return QStringLiteral("heart_%1.png").arg(pick + 1);
}

// Three shapes of three patterns each: egg_<shape>_<pattern>.png.
QString eggName(std::uint32_t pick)
{
    // The quotient picks the shape and the remainder the pattern: 7 gives egg_3_2.png.
    return QStringLiteral("egg_%1_%2.png").arg(pick / 3 + 1).arg(pick % 3 + 1);
}

} // namespace

std::vector<SeasonalPlacement> seasonalPlacements(const DrawGeometry& g, const std::uint8_t* mask,
                                                  const ControlPoints* mainControlPoints, RandomSource& random)
{
    std::vector<SeasonalPlacement> placements;
    const bool hearts = g.pixelStyle == valentineStyle;
    if ((!hearts && g.pixelStyle != easterStyle) || !mask || g.width <= 0)
        return placements;

    const qreal pr = g.pixelResolution;
    const int w = g.width;
    for (int row = 0; row < w; ++row) {
        for (int column = 0; column < w; ++column) {
            // The mask is read row by row and must hold w × w entries.
            if (mask[std::size_t(row) * std::size_t(w) + std::size_t(column)] != QRFilter::Dark)
                continue;
            const qreal x = g.cellX(column);
            const qreal y = g.cellY(row);
            // Both kinds overhang the module by a pixel at the left and right. Eggs are 9/7 as
            // tall as wide and start pr / 7 lower: with pr = 12 a heart is 14 × 14 and an egg 14 ×
            // 18.
            if (hearts)
                placements.push_back({QRectF(x - 1, y - 1, pr + 2, pr + 2), heartName(random.uniform(4))});
            else
                placements.push_back(
                    {QRectF(x - 1, y - 1 - pr / 7, pr + 2, 9 * (pr + 2) / 7), eggName(random.uniform(9))});
        }
    }

    if (hearts && mainControlPoints && mainControlPoints->points()) {
        const QRPoint* points = mainControlPoints->points();
        for (std::uint64_t i = 0; i < mainControlPoints->pointCount(); ++i) {
            // A point names the lower left module of a 3 × 3 block, its y counted from the top and
            // flipped here. With w = 21, the point (2, 4) gives 16 modules up, covering columns 2
            // to 4 and rows 4 to 2. The square overhangs that block by 5 pixels on each side.
            const qreal x = g.border + points[i].x * pr - 5;
            const qreal y = g.border + (w - 1 - points[i].y) * pr - 5;
            placements.push_back({QRectF(x, y, 3 * pr + 10, 3 * pr + 10), heartName(random.uniform(4))});
        }
    }
    return placements;
}

QImage loadSeasonalResource(const QString& name)
{
    // QImage gives a null image for a missing or unreadable file, which the drawing loop tests
    // for.
    return QImage(QStringLiteral(":/seasonal/") + name);
}

void insertImages(QPainter& painter, const DrawGeometry& g, const std::uint8_t* mask,
                  const ControlPoints* mainControlPoints, std::uint32_t seed)
{
    insertImages(painter, g, mask, mainControlPoints, seed, loadSeasonalResource);
}

void insertImages(QPainter& painter, const DrawGeometry& g, const std::uint8_t* mask,
                  const ControlPoints* mainControlPoints, std::uint32_t seed, const SeasonalImageLoader& load)
{
    DefaultRandomSource random(seed);
    const std::vector<SeasonalPlacement> placements = seasonalPlacements(g, mask, mainControlPoints, random);
    if (placements.empty() || !load)
        return;

    // Each image is loaded once per pass; one that does not load stays null and is skipped.
    QHash<QString, QImage> images;
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1);
    for (const SeasonalPlacement& placement : placements) {
        // A failed load is stored as well, so it is not tried again for every further module.
        auto found = images.find(placement.name);
        if (found == images.end())
            found = images.insert(placement.name, load(placement.name));
        if (!found->isNull())
            drawImageUpright(painter, placement.rect, *found);
    }
    // Gives the caller back its own hints, composition mode and opacity.
    painter.restore();
}

} // namespace wux
