/*
 * Draws the three finder patterns in a chosen style and colours areas over them. Shapes are
 * written in module units in a frame that starts at the image edge for the bottom-left finder, so
 * the two-module quiet zone puts a seven-module finder at 2 to 9 with its centre at 5.5.
 * finderOrigin shifts that frame for the other finders and LocalPath scales it to y-up pixels.
 * drawControlPointsStyle first erases the modules under the finders, then paints the shapes and
 * adds them to the caller's outline. The eye colours are worked out as a list of rectangles and
 * painted separately.
 */
#include "FinderShapes.h"

#include "ControlPoints.h"

#include <QPainter>

#include <cmath>

namespace wux {

namespace {

// Builds a path from points in a finder's local frame, in module units.
class LocalPath
{
public:
    LocalPath(float pixelResolution, QPointF origin)
        : m_pr(pixelResolution)
        , m_origin(origin)
    {
        // With the winding rule an inner contour becomes a hole only when it runs against the
        // outer one, which the ring contours rely on.
        m_path.setFillRule(Qt::WindingFill);
    }

    QPointF map(qreal u, qreal v) const { return {m_origin.x() + u * m_pr, m_origin.y() + v * m_pr}; }
    void move(qreal u, qreal v) { m_path.moveTo(map(u, v)); }
    void line(qreal u, qreal v) { m_path.lineTo(map(u, v)); }
    // The end point comes first here and the two control points after it, the reverse of the order
    // cubicTo takes.
    void curve(qreal u, qreal v, qreal u1, qreal v1, qreal u2, qreal v2)
    {
        m_path.cubicTo(map(u1, v1), map(u2, v2), map(u, v));
    }
    void roundedRect(qreal u, qreal v, qreal side, qreal radius)
    {
        m_path.addRoundedRect(QRectF(map(u, v), QSizeF(side * m_pr, side * m_pr)), radius * m_pr, radius * m_pr);
    }
    void ellipse(qreal u, qreal v, qreal side)
    {
        m_path.addEllipse(QRectF(map(u, v), QSizeF(side * m_pr, side * m_pr)));
    }
    QPainterPath close()
    {
        m_path.closeSubpath();
        return m_path;
    }

private:
    qreal m_pr;
    QPointF m_origin;
    QPainterPath m_path;
};

// Style 1: straight runs between a and b, corners flared outwards by e.
QPainterPath flaredSquare(LocalPath p, int k)
{
    // Each step of k moves the sides in by one module. For k = 0 the corner from (9, 4) to (7, 2)
    // has its control points at (9, 0.5) and (10.5, 2), so its middle lies near (9.31, 1.69),
    // outside the square's own corner at (9, 2).
    const qreal lo = 2 + k, hi = 9 - k, a = 4 + k / 2.0, b = 7 - k / 2.0, e = 1.5 - k / 2.0;
    p.move(hi, b);
    p.line(hi, a);
    p.curve(b, lo, hi, lo - e, hi + e, lo);
    p.line(a, lo);
    p.curve(lo, a, lo - e, lo, lo, lo - e);
    p.line(lo, b);
    p.curve(a, hi, lo, hi + e, lo - e, hi);
    p.line(b, hi);
    p.curve(hi, b, hi + e, hi, hi, hi + e);
    return p.close();
}

// Style 3: rounded corners, except the one that faces the symbol's centre.
QPainterPath oneSharpCorner(LocalPath p, int k, int finder)
{
    // k / 2 is an integer division here: k = 1 leaves a at 4 and b at 7, and k = 2 gives 5 and 6.
    // The corners are therefore 2 modules wide for k = 0 and 1 module for k = 1 or 2.
    const qreal lo = 2 + k, hi = 9 - k, a = 4 + k / 2, b = 7 - k / 2, h = 0.5;
    if (finder == BottomLeftFinder) {
        // With y upward, (hi, hi) is the top right corner, the one a bottom-left finder turns to
        // the centre. The top-left finder keeps (hi, lo) and the top-right one (lo, lo).
        p.move(hi, hi);
    } else {
        p.move(b, hi);
        p.curve(hi, b, hi - h, hi, hi, hi - h);
    }
    if (finder == TopLeftFinder) {
        p.line(hi, lo);
    } else {
        p.line(hi, a);
        p.curve(b, lo, hi, lo + h, hi - h, lo);
    }
    if (finder == TopRightFinder) {
        p.line(lo, lo);
    } else {
        p.line(a, lo);
        p.curve(lo, a, lo + h, lo, lo, lo + h);
    }
    p.line(lo, b);
    p.curve(a, hi, lo, hi - h, lo + h, hi);
    // The path must end where it began: at the sharp corner for the bottom-left finder, otherwise
    // at the start of the rounded one.
    p.line(finder == BottomLeftFinder ? hi : b, hi);
    return p.close();
}

// Styles 4 and 5: four outward-bulging sides between the corners.
QPainterPath cushion(LocalPath p, int k, bool crossed)
{
    // A cubic whose two control points are both offset by o bulges by 0.75 o. For k = 0, hi is
    // 8.75 and o is 0.75, so the side reaches about 9.31.
    const qreal lo = 2.25 + k, hi = 8.75 - k, o = 0.75 - 0.25 * k;
    // Control points along a side, as coordinates on that side's axis: the lower and the upper one.
    const qreal q = 1.25 - 0.5 * k;
    qreal near = 5.5 - q, far = 5.5 + q;
    // Crossing swaps the order of the two control points along each side, which gathers the bulge
    // towards the middle of the side.
    if (crossed) {
        const qreal r = 1 - 0.5 * k;
        near = lo + r;
        far = hi - r;
        p.move(hi, hi);
        p.curve(hi, lo, hi + o, near, hi + o, far);
        p.curve(lo, lo, near, lo - o, far, lo - o);
        p.curve(lo, hi, lo - o, far, lo - o, near);
        p.curve(hi, hi, far, hi + o, near, hi + o);
        return p.close();
    }
    p.move(hi, hi);
    p.curve(hi, lo, hi + o, far, hi + o, near);
    p.curve(lo, lo, far, lo - o, near, lo - o);
    p.curve(lo, hi, lo - o, near, lo - o, far);
    p.curve(hi, hi, near, hi + o, far, hi + o);
    return p.close();
}

QPainterPath octagon(LocalPath p, int k)
{
    // c is the length cut off each corner. It shrinks with the shape: 1.75 for k = 0, where the
    // octagon spans 1.9 to 9.1, and 0.75 for k = 2, where it spans 3.9 to 7.1.
    const qreal lo = 1.9 + k, hi = 9.1 - k, c = 1.75 - 0.5 * k;
    p.move(hi - c, hi);
    p.line(hi, hi - c);
    p.line(hi, lo + c);
    p.line(hi - c, lo);
    p.line(lo + c, lo);
    p.line(lo, lo + c);
    p.line(lo, hi - c);
    p.line(lo + c, hi);
    p.line(hi - c, hi);
    return p.close();
}

QPainterPath hexagon(LocalPath p, int k)
{
    // The points lie left and right at mid-height, with flat edges above and below. For k = 0 the
    // shape is 8 modules wide, from 1.5 to 9.5, and 7.2 high.
    const qreal top = 9.1 - k, bottom = 1.9 + k, right = 7.75 - k / 2.0, left = 3.25 + k / 2.0;
    p.move(right, top);
    p.line(9.5 - k, 5.5);
    p.line(right, bottom);
    p.line(left, bottom);
    p.line(1.5 + k, 5.5);
    p.line(left, top);
    p.line(right, top);
    return p.close();
}

// Runs clockwise as seen with y upward, along the square from 2 to 9.
void addRingOuter(LocalPath& p)
{
    p.move(7, 9);
    p.curve(9, 7, 8.5, 9, 9, 8.5);
    p.line(9, 4);
    p.curve(7, 2, 9, 2.5, 8.5, 2);
    p.line(4, 2);
    p.curve(2, 4, 2.5, 2, 2, 2.5);
    p.line(2, 7);
    p.curve(4, 9, 2, 8.5, 2.5, 9);
    p.line(7, 9);
}

// Runs counter-clockwise from 3 to 8, against the outer contour, so that filling both together
// leaves a ring one module thick. Reversing either one would fill the hole.
void addRingInner(LocalPath& p)
{
    p.move(7, 8);
    p.line(4, 8);
    p.curve(3, 7, 3.5, 8, 3, 7.5);
    p.line(3, 4);
    p.curve(4, 3, 3, 3.5, 3.5, 3);
    p.line(7, 3);
    p.curve(8, 4, 7.5, 3, 8, 3.5);
    p.line(8, 7);
    p.curve(7, 8, 8, 7.5, 7.5, 8);
}

bool hasRingPath(int style)
{
    return style == 2 || style == 7 || style == 8;
}

// Each pupil is centred on 5.5: the square spans 4 to 7, the circle 3.75 to 7.25, and the last one
// 3.5 to 7.5 with a radius of half its side.
QPainterPath ringStylePupil(LocalPath p, int style)
{
    if (style == 2)
        p.roundedRect(4, 4, 3, 0.6);
    else if (style == 7)
        p.ellipse(3.75, 3.75, 3.5);
    else
        p.roundedRect(3.5, 3.5, 4, 2);
    return p.close();
}

// Reference points as a plain list; none when the list is absent or holds no points.
std::vector<QRPoint> referencePoints(const ControlPoints* points)
{
    // The points are tested rather than the count, because a list made from a null source can
    // report a count while holding no points.
    if (!points || !points->points())
        return {};
    return {points->points(), points->points() + points->pointCount()};
}

} // namespace

QPointF finderOrigin(int finder, const DrawGeometry& g)
{
    // With 21 modules of 10 pixels this is 140, so local 2 to 9 lands on 160 to 230, the last
    // seven columns after a border of 20.
    const qreal far = qreal(g.width - 7) * g.pixelResolution;
    switch (finder) {
    case TopLeftFinder:
        return {0, far};
    case TopRightFinder:
        return {far, far};
    default:
        return {0, 0};
    }
}

QPainterPath finderLevelPath(int style, int level, int finder, float pixelResolution, QPointF origin)
{
    // A level or finder outside the enumerated range gives an empty path, as does an unknown style
    // below.
    if (level < FinderRingLevel || level > FinderPupilLevel || finder < BottomLeftFinder || finder > TopRightFinder)
        return {};
    LocalPath p(pixelResolution, origin);
    switch (style) {
    case 1:
        return flaredSquare(p, level);
    case 2:
    case 7:
    case 8:
        if (level == FinderPupilLevel)
            return ringStylePupil(p, style);
        if (level == FinderRingLevel)
            addRingOuter(p);
        else
            addRingInner(p);
        return p.close();
    case 3:
        return oneSharpCorner(p, level, finder);
    case 4:
        return cushion(p, level, false);
    case 5:
        return cushion(p, level, true);
    case 6:
        return octagon(p, level);
    case 9:
        return hexagon(p, level);
    default:
        return {};
    }
}

QPainterPath finderRingPath(int style, float pixelResolution, QPointF origin)
{
    if (!hasRingPath(style))
        return {};
    LocalPath p(pixelResolution, origin);
    addRingOuter(p);
    // The outer contour is closed before the inner one starts; the returned copy is not needed
    // yet.
    p.close();
    addRingInner(p);
    return p.close();
}

// For a reference of (2, 4) with 21 modules of 10 pixels the rectangle spans x 15 to 95 and y 155
// to 235, half a module more on each side than the top-left finder at 20 to 90 and 160 to 230.
QRectF finderClearRect(const QRPoint& reference, const DrawGeometry& g)
{
    const qreal pr = g.pixelResolution;
    return {(reference.x - 0.5) * pr, (g.width - reference.y - 1.5) * pr, 8 * pr, 8 * pr};
}

void drawControlPointsStyle(QPainter& painter, const DrawGeometry& g, const ControlPoints* mainControlPoints,
                            QPainterPath& outline)
{
    const int style = g.controlPointsStyle;
    const std::vector<QRPoint> references = referencePoints(mainControlPoints);
    // The references place the erased areas only; once there is at least one, the loop below draws
    // all three finders from the symbol's width.
    if (style < 1 || references.empty())
        return;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QBrush black(Qt::black);

    // This mode removes what is already painted wherever the black source covers it, so the new
    // shapes start from cleared ground.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    for (const QRPoint& reference : references) {
        QPainterPath clear;
        clear.addRoundedRect(finderClearRect(reference, g), g.pointRadius, g.pointRadius);
        painter.fillPath(clear, black);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // Pixel style 3 gets no pupil, neither painted nor in the outline.
    const bool drawPupil = g.pixelStyle != 3;
    if (style <= 9) {
        for (const int finder : {BottomLeftFinder, TopLeftFinder, TopRightFinder}) {
            const QPointF origin = finderOrigin(finder, g);
            // These styles paint the ring as one path with a hole, so they need no erasing step
            // for the gap.
            if (hasRingPath(style)) {
                const QPainterPath ring = finderRingPath(style, g.pixelResolution, origin);
                painter.fillPath(ring, black);
                outline.addPath(ring);
                if (drawPupil) {
                    const QPainterPath pupil =
                        finderLevelPath(style, FinderPupilLevel, finder, g.pixelResolution, origin);
                    painter.fillPath(pupil, black);
                    outline.addPath(pupil);
                }
                continue;
            }
            // The order matters: the ring level is filled solid, the gap level erases its inside,
            // and the pupil goes into the opening.
            for (int level = FinderRingLevel; level <= FinderPupilLevel; ++level) {
                if (level == FinderPupilLevel && !drawPupil)
                    break;
                const QPainterPath path = finderLevelPath(style, level, finder, g.pixelResolution, origin);
                if (level == FinderGapLevel)
                    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
                painter.fillPath(path, black);
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                // The ring and pupil are reversed and the gap is not. Under a winding fill the
                // counts are then 1 in the ring, 0 in the gap and 1 in the pupil, matching what
                // was painted.
                outline.addPath(level == FinderGapLevel ? path : path.toReversed());
            }
        }
    }
    painter.restore();
}

// Lists rectangles in y-up pixels without painting. The colour type decides who gets which colour:
// type 3 gives the second and third references their own, type 2 also covers the small control
// points, and a type outside 1 to 3 gives no areas.
std::vector<EyeColorArea> eyeColorAreas(const DrawGeometry& g, const EyeColors& colors,
                                        const ControlPoints* mainControlPoints, const ControlPoints* smallControlPoints)
{
    std::vector<EyeColorArea> areas;
    if (colors.colorType < 1 || colors.colorType > 3)
        return areas;
    const qreal pr = g.pixelResolution;
    const qreal w = g.width;
    const qreal radius = g.pointRadius;

    const std::vector<QRPoint> references = referencePoints(mainControlPoints);
    for (std::size_t index = 0; index < references.size(); ++index) {
        const qreal x = references[index].x;
        const qreal y = references[index].y;
        QColor color = colors.primary;
        // The reference points come top-left, bottom-left, top-right.
        if (colors.colorType == 3 && index == 1)
            color = colors.third;
        else if (colors.colorType == 3 && index == 2)
            color = colors.second;
        const qreal o = (x - 0.75) * pr;
        const qreal t = (w - y - 1.75) * pr;
        switch (colors.areaType) {
        case 0:
            // A 4 by 4 module square around the pupil, set one pixel lower: a reference of (2, 4)
            // with 21 modules of 10 pixels gives x 35 to 75 and y 174 to 214.
            areas.push_back({QRectF(x * pr + 1.5 * pr, (w - y + 0.5) * pr - 1, 4 * pr, 4 * pr), radius, color});
            break;
        case 1:
            // The whole finder with three quarters of a module to spare on each side, as 8.5 is 7
            // + 2 × 0.75.
            areas.push_back({QRectF(o, t, 8.5 * pr, 8.5 * pr), radius, color});
            break;
        case 2:
            // Four bars frame the finder and leave an opening of 8.5 - 2 × 2.25 = 4 modules for
            // the pupil.
            areas.push_back({QRectF(o, t, 8.5 * pr, 2.25 * pr), 0, color});
            areas.push_back({QRectF(o, t, 2.25 * pr, 8.5 * pr), 0, color});
            areas.push_back({QRectF(o, t + 6.25 * pr, 8.5 * pr, 2.25 * pr), 0, color});
            areas.push_back({QRectF(o + 6.25 * pr, t, 2.25 * pr, 8.5 * pr), 0, color});
            break;
        default:
            break;
        }
    }

    if (colors.colorType == 2) {
        for (const QRPoint& centre : referencePoints(smallControlPoints)) {
            // Centred on the module at the given position: the 2 is the quiet zone, and the
            // quarter module of overlap on each side makes 1.5.
            areas.push_back({QRectF((centre.x + 2 - 0.25) * pr, (w - centre.y + 0.75) * pr, 1.5 * pr, 1.5 * pr), radius,
                             colors.primary});
        }
    }
    return areas;
}

// Areas are painted in list order, so a later one covers an earlier one where they meet.
void drawColoredControlPoints(QPainter& painter, const DrawGeometry& g, const EyeColors& colors,
                              const ControlPoints* mainControlPoints, const ControlPoints* smallControlPoints)
{
    const std::vector<EyeColorArea> areas = eyeColorAreas(g, colors, mainControlPoints, smallControlPoints);
    if (areas.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const EyeColorArea& area : areas) {
        QPainterPath path;
        // The frame bars carry a radius of 0 and stay square-cornered, as do the others when the
        // drawing has no point radius.
        if (area.cornerRadius > 0)
            path.addRoundedRect(area.rect, area.cornerRadius, area.cornerRadius);
        else
            path.addRect(area.rect);
        painter.fillPath(path, area.color);
    }
    painter.restore();
}

} // namespace wux
