#pragma once

#include "DrawGeometry.h"
#include "QRPoint.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <vector>

class QPainter;

namespace wux {

class ControlPoints;

// The three finder patterns, in the order their shapes are drawn.
enum FinderPosition : int {
    BottomLeftFinder = 0,
    TopLeftFinder = 1,
    TopRightFinder = 2,
};

// Levels of a finder shape: the dark outer ring, the light gap inside it, the dark pupil.
enum FinderLevel : int {
    FinderRingLevel = 0,
    FinderGapLevel = 1,
    FinderPupilLevel = 2,
};

// Origin of a finder's local frame in y-up pixels; its 7 × 7 modules span 2 to 9 on both local axes.
QPointF finderOrigin(int finder, const DrawGeometry& g);

// The outline of one level of a finder style (1 to 9), in pixels: local point (u, v) becomes
// origin + (u, v) × pixelResolution. Levels 0 and 1 of styles 2, 7 and 8 are the outer and inner
// outlines of their ring. Empty for any other style, level or finder. Fill rule: winding.
QPainterPath finderLevelPath(int style, int level, int finder, float pixelResolution, QPointF origin);

// Styles 2, 7 and 8: the outer outline followed by the inner one, which leaves the gap as a hole.
// Empty for other styles.
QPainterPath finderRingPath(int style, float pixelResolution, QPointF origin);

// The area cleared around a finder before its shape is drawn: the finder and half a module around it.
QRectF finderClearRect(const QRPoint& reference, const DrawGeometry& g);

// Draws the finder shapes of g.controlPointsStyle into the module-shape layer and appends their
// outlines to `outline`. Style 0 (or less) draws nothing; above 9 the finder areas are only cleared.
// Without reference points nothing is drawn.
void drawControlPointsStyle(QPainter& painter, const DrawGeometry& g, const ControlPoints* mainControlPoints,
                            QPainterPath& outline);

struct EyeColors
{
    QColor primary;
    QColor second;
    QColor third;
    std::int32_t colorType = 0; // 0 none, 1 finders, 2 finders and alignment centres, 3 one colour per finder
    std::int32_t areaType = 0;  // 0 pupils, 1 whole finders, 2 outer rings
};

// One filled area of the eye colours; a corner radius of 0 is a plain rectangle.
struct EyeColorArea
{
    QRectF rect;
    qreal cornerRadius = 0;
    QColor color;

    friend bool operator==(const EyeColorArea&, const EyeColorArea&) = default;
};

// The areas the eye colours paint, in painting order. Colour or area types outside their ranges add
// nothing for the finders; null point lists add nothing for their points.
std::vector<EyeColorArea> eyeColorAreas(const DrawGeometry& g, const EyeColors& colors,
                                        const ControlPoints* mainControlPoints,
                                        const ControlPoints* smallControlPoints);

// Paints the eye colours into the module colour layer (source-over).
void drawColoredControlPoints(QPainter& painter, const DrawGeometry& g, const EyeColors& colors,
                              const ControlPoints* mainControlPoints, const ControlPoints* smallControlPoints);

} // namespace wux
