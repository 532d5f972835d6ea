#pragma once

#include "DrawGeometry.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

namespace wux {

class ControlPoints;
class RandomSource;

// One seasonal image: the resource name ("heart_2.png", "egg_3_1.png") and its rectangle in y-up pixels.
struct SeasonalPlacement
{
    QRectF rect;
    QString name;

    friend bool operator==(const SeasonalPlacement&, const SeasonalPlacement&) = default;
};

// Where the hearts (pixel style 3) or eggs (pixel style 4) go, in drawing order: one per isolated dark
// module, rows from the top, then for hearts one on each finder centre. Empty for other styles or
// without a mask; without reference points the finders get no hearts.
std::vector<SeasonalPlacement> seasonalPlacements(const DrawGeometry& g, const std::uint8_t* mask,
                                                  const ControlPoints* mainControlPoints, RandomSource& random);

// Loads a seasonal image by its name; a null image when it cannot be loaded.
using SeasonalImageLoader = std::function<QImage(const QString& name)>;

// The compiled-in images under ":/seasonal/".
QImage loadSeasonalResource(const QString& name);

// Draws the seasonal images for pixel styles 3 and 4, picked with a generator seeded with `seed`;
// nothing for other styles. An image that does not load is skipped.
void insertImages(QPainter& painter, const DrawGeometry& g, const std::uint8_t* mask,
                  const ControlPoints* mainControlPoints, std::uint32_t seed);
void insertImages(QPainter& painter, const DrawGeometry& g, const std::uint8_t* mask,
                  const ControlPoints* mainControlPoints, std::uint32_t seed, const SeasonalImageLoader& load);

} // namespace wux
