/*
 * Turns a grid of mask bytes into the outline of a QR code's dark modules, in a y-up frame where
 * row 0 is the top row. Each style is a function template over a sink, so the same geometry goes
 * into a QPainterPath through PathSink or straight into a PathRecorder. A style walks the dark
 * modules, or runs of them, and adds closed subpaths through appendPoint, a Pen that turns points,
 * or a Stamp that moves a ready shape. Subpaths share one direction and may overlap, so the
 * outline relies on the winding rule. shapesOfStyle picks the style from pixelStyle.
 */
#include "ModuleShapes.h"

#include "ModuleMask.h"
#include "PathRecorder.h"

#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace wux {

namespace {

// The four neighbour bits add up to at most 15, so a byte of 16 or more means a dark module
// whatever its neighbours are. A dark module with only a right neighbour is 16 + 2 = 18; exactly
// 16 is a dark module standing alone.
constexpr std::uint8_t kDark = 16;
constexpr std::uint8_t kLeft = 1;
constexpr std::uint8_t kRight = 2;
constexpr std::uint8_t kNextRow = 4;
constexpr std::uint8_t kPreviousRow = 8;

// The outline calls into a path.
class PathSink
{
public:
    // Holds a reference only, so the path must outlive the sink. Everything is appended; what the
    // path already contains stays.
    explicit PathSink(QPainterPath& path)
        : m_path(path)
    {
    }

    void moveTo(const QPointF& point) { m_path.moveTo(point); }
    void lineTo(const QPointF& point) { m_path.lineTo(point); }
    void cubicTo(const QPointF& c1, const QPointF& c2, const QPointF& end) { m_path.cubicTo(c1, c2, end); }
    void addRect(const QRectF& rect) { m_path.addRect(rect); }
    void addRoundedRect(const QRectF& rect, qreal radius)
    {
        if (radius > 0)
            m_path.addRoundedRect(rect, radius, radius, Qt::AbsoluteSize);
        else
            m_path.addRect(rect);
    }
    // QPainterPath::reserve takes a total, not an increment, so the elements already in the path
    // are counted in.
    void reserve(int elements) { m_path.reserve(m_path.elementCount() + elements); }

private:
    QPainterPath& m_path;
};

// The guard every style starts from. The comparisons are written so that a NaN resolution fails as
// well, which keeps NaN coordinates out of the outline.
bool drawable(const DrawGeometry& g, const std::uint8_t* mask)
{
    return mask != nullptr && g.width > 0 && g.pixelResolution > 0;
}

// With a separate finder style set, the modules of the finder areas are not drawn here at all.
// With controlPointsStyle 0 they are drawn like the other modules.
bool leftOut(const DrawGeometry& g, int row, int column)
{
    return g.controlPointsStyle != 0 && g.inFinderArea(row, column);
}

// Calls visit(row, column, maskByte) for every dark module the routines draw.
template <typename Visit> void forEachDarkModule(const DrawGeometry& g, const ModuleMask& mask, Visit visit)
{
    for (int row = 0; row < mask.width(); ++row) {
        for (int column = 0; column < mask.width(); ++column) {
            const std::uint8_t byte = mask.at(row, column);
            if (byte >= kDark && !leftOut(g, row, column))
                visit(row, column, byte);
        }
    }
}

// Counter-clockwise rotation (y up) about a point.
QTransform turnAbout(QPointF centre, qreal degrees)
{
    // QTransform applies the latest call first, so a point is moved by minus the centre, turned,
    // then moved back. About (5, 5) by 90 degrees, (10, 0) becomes (5, -5), then (5, 5), then (10,
    // 10): the bottom-right corner goes to the top right.
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(degrees);
    turn.translate(-centre.x(), -centre.y());
    return turn;
}

// QTransform::map of a point, the same arithmetic term by term, without the call for the kinds
// that need no division.
inline QPointF mapPoint(const QTransform& t, QTransform::TransformationType type, qreal x, qreal y)
{
    // The type must be the one t.type() gives. A simpler one silently drops terms: TxTranslate for
    // a turned transform would keep the shift and lose the rotation.
    switch (type) {
    case QTransform::TxNone:
        return {x, y};
    case QTransform::TxTranslate:
        return {x + t.dx(), y + t.dy()};
    case QTransform::TxScale:
        return {t.m11() * x + t.dx(), t.m22() * y + t.dy()};
    case QTransform::TxRotate:
    case QTransform::TxShear:
        return {t.m11() * x + t.m21() * y + t.dx(), t.m12() * x + t.m22() * y + t.dy()};
    default:
        return t.map(QPointF(x, y));
    }
}

// Adds the outline's elements to a sink, each point mapped through a transform.
template <typename Sink> class Pen
{
public:
    // The transform is copied, so a temporary from turnAbout may be passed, and its type is worked
    // out once for all points. The sink is held by reference. Without a transform, points pass
    // through unchanged.
    explicit Pen(Sink& sink, const QTransform& turn = QTransform())
        : m_sink(sink)
        , m_turn(turn)
        , m_type(turn.type())
    {
    }

    void move(qreal x, qreal y) { m_sink.moveTo(map(x, y)); }
    void line(qreal x, qreal y) { m_sink.lineTo(map(x, y)); }
    void cubic(qreal x1, qreal y1, qreal x2, qreal y2, qreal x, qreal y)
    {
        m_sink.cubicTo(map(x1, y1), map(x2, y2), map(x, y));
    }

private:
    QPointF map(qreal x, qreal y) const { return mapPoint(m_turn, m_type, x, y); }

    Sink& m_sink;
    QTransform m_turn;
    QTransform::TransformationType m_type;
};

// One outline made once and added moved (and turned) for every module, so the shape's curves are
// worked out once per drawing instead of once per module.
class Stamp
{
public:
    // Only the elements are copied, so the shape may be destroyed afterwards and its fill rule
    // plays no part.
    explicit Stamp(const QPainterPath& shape)
    {
        m_elements.reserve(std::size_t(shape.elementCount()));
        for (int k = 0; k < shape.elementCount(); ++k)
            m_elements.push_back(shape.elementAt(k));
    }

    template <typename Sink> void addTo(Sink& sink, const QTransform& place) const
    {
        const QTransform::TransformationType type = place.type();
        const auto map = [&](const QPainterPath::Element& e) { return mapPoint(place, type, e.x, e.y); };
        const std::size_t count = m_elements.size();
        for (std::size_t k = 0; k < count; ++k) {
            const QPainterPath::Element& e = m_elements[k];
            switch (e.type) {
            case QPainterPath::MoveToElement:
                sink.moveTo(map(e));
                break;
            case QPainterPath::LineToElement:
                sink.lineTo(map(e));
                break;
            case QPainterPath::CurveToElement:
                // A curve takes three elements: the first control point, typed CurveToElement,
                // then two data elements with the second control point and the end. All three are
                // used at once and the index skips the two data elements; a curve cut short at the
                // end of the list is dropped.
                if (k + 2 < count) {
                    sink.cubicTo(map(e), map(m_elements[k + 1]), map(m_elements[k + 2]));
                    k += 2;
                }
                break;
            case QPainterPath::CurveToDataElement:
                break;
            }
        }
    }

private:
    std::vector<QPainterPath::Element> m_elements;
};

// Adds one closed rectangle, counter-clockwise from the bottom left, whose corners named in
// roundness are rounded. At most it takes 1 move and 4 times a line plus a three-element curve, 17
// elements, the figure many styles reserve per module.
template <typename Sink>
void appendPoint(Pen<Sink>& pen, QSizeF size, QPointF origin, float radius, std::uint8_t roundness)
{
    const qreal x = origin.x();
    const qreal y = origin.y();
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal shorter = std::min(w, h);
    // Beyond half the shorter side the corner curves would cross each other.
    qreal r = std::isfinite(radius) ? shorter * qreal(radius) : 0;
    // radius is a fraction of the shorter side, not a length: 10 × 10 with 0.25 gives r = 2.5, and
    // 0.8 is cut from 8 to 5. Negative values end at 0. Non-finite ones were set to 0 on the line
    // before, as clamping a NaN would leave it NaN. TileRepeats repeats this calculation, so
    // change both together.
    r = std::clamp(r, qreal(0), std::max(qreal(0), shorter / 2));
    // The control points lie half the radius from the corner. A circular arc needs them about 0.55
    // r from the curve's ends, so these corners are slightly flatter than a quarter circle.
    const qreal half = r / 2;

    // The start must be the point where the last side ends: x + r when the bottom-left corner is
    // rounded, since its curve closes the outline there, otherwise the corner itself.
    pen.move((roundness & BottomLeftCorner) ? x + r : x, y);
    if (roundness & BottomRightCorner) {
        pen.line(x + w - r, y);
        pen.cubic(x + w - half, y, x + w, y + half, x + w, y + r);
    } else {
        pen.line(x + w, y);
    }
    if (roundness & TopRightCorner) {
        pen.line(x + w, y + h - r);
        pen.cubic(x + w, y + h - half, x + w - half, y + h, x + w - r, y + h);
    } else {
        pen.line(x + w, y + h);
    }
    if (roundness & TopLeftCorner) {
        pen.line(x + r, y + h);
        pen.cubic(x + half, y + h, x, y + h - half, x, y + h - r);
    } else {
        pen.line(x, y + h);
    }
    if (roundness & BottomLeftCorner) {
        pen.line(x, y + r);
        pen.cubic(x, y + half, x + half, y, x + r, y);
    } else {
        pen.line(x, y);
    }
}

// Handing a Pen on selects the overload above, because it is the more specialised template; this
// one only wraps a bare sink in a Pen that does not turn.
template <typename Sink> void appendPoint(Sink& sink, QSizeF size, QPointF origin, float radius, std::uint8_t roundness)
{
    Pen pen(sink);
    appendPoint(pen, size, origin, radius, roundness);
}

// anchor is given in fractions of the size from the bottom-left corner: (0, 0) turns about that
// corner, (0, 1) about the top-left one. Degrees count counter-clockwise, and zero or a negative
// number means no turn, so a clockwise turn by 45 has to be passed as 315.
template <typename Sink>
void appendTurnedPoint(Sink& sink, QSizeF size, QPointF origin, float radius, std::uint8_t roundness, int degrees,
                       QPointF anchor)
{
    if (degrees <= 0) {
        appendPoint(sink, size, origin, radius, roundness);
        return;
    }
    const QPointF centre(origin.x() + size.width() * anchor.x(), origin.y() + size.height() * anchor.y());
    Pen pen(sink, turnAbout(centre, degrees));
    appendPoint(pen, size, origin, radius, roundness);
}

// The platform's rounded rectangle: both radii absolute, at most half the shorter side.
template <typename Sink> void addPlatformRoundedRect(Sink& sink, const QRectF& rect, qreal radius)
{
    // radius is a length in pixels here, unlike the fraction appendPoint takes. For a 9 × 9 square
    // anything above 4.5 is cut to 4.5. The inner max keeps the upper bound of the clamp from
    // falling below the lower one for a rectangle of negative size.
    const qreal limit = std::min(rect.width(), rect.height()) / 2;
    const qreal r = std::isfinite(radius) ? std::clamp(radius, qreal(0), std::max(qreal(0), limit)) : 0;
    sink.addRoundedRect(rect, r);
}

// The turn that makes a single-neighbour shape's full bottom edge face that neighbour.
int turnTowardsNeighbour(std::uint8_t maskByte)
{
    // The unturned shape has its full edge at the bottom, towards the next row, so that neighbour
    // falls to the default of 0. A counter-clockwise turn by 90 takes the bottom edge to the
    // right, 180 to the top and 270 to the left.
    switch (maskByte) {
    case kDark | kRight:
        return 90;
    case kDark | kPreviousRow:
        return 180;
    case kDark | kLeft:
        return 270;
    default:
        return 0;
    }
}

// Compares the whole byte, so a light module or one with a second neighbour does not match.
bool hasOneNeighbour(std::uint8_t maskByte)
{
    return maskByte == (kDark | kLeft) || maskByte == (kDark | kRight) || maskByte == (kDark | kNextRow) ||
        maskByte == (kDark | kPreviousRow);
}

// Dark modules with at least one dark neighbour, as squares with corners by neighbours; skip says
// which further modules stay free.
template <typename Sink, typename Skip>
void drawConnectedModules(Sink& sink, const DrawGeometry& g, const std::uint8_t* bytes, Skip skip)
{
    if (!drawable(g, bytes))
        return;
    const ModuleMask mask(bytes, g.width);
    const qreal s = g.evenSide();
    sink.reserve(int(mask.darkCount()) * 17);
    forEachDarkModule(g, mask, [&](int row, int column, std::uint8_t byte) {
        // Exactly 16 is a dark module without dark neighbours; it is left empty here, as are the
        // modules skip names. The reserved count still includes them, which only makes it an upper
        // bound.
        if (byte <= kDark || skip(row, column))
            return;
        appendPoint(sink, QSizeF(s, s), QPointF(std::ceil(g.cellX(column)), std::ceil(g.cellY(row))), g.radius,
                    cornersByNeighbours(byte));
    });
}

// The 3 × 3 centres of the three finder patterns.
bool inFinderCentre(int width, int row, int column)
{
    // For a width of 21, low covers 2 to 4 and high 16 to 18. Both high is the bottom-right area,
    // which has no finder pattern and is therefore excluded.
    const auto low = [](int v) { return v >= 2 && v <= 4; };
    const auto high = [width](int v) { return v >= width - 5 && v <= width - 3; };
    return (low(row) || high(row)) && (low(column) || high(column)) && !(high(row) && high(column));
}

// The runs of the stripe styles: rows from the top, modules from the left; a dark module not yet
// covered starts a run that goes on by (rowStep, columnStep) over dark modules not yet covered.
// emit(firstRow, firstColumn, lastRow, lastColumn, count) is called per run.
template <typename Emit>
void walkRuns(const DrawGeometry& g, const ModuleMask& mask, int rowStep, int columnStep, Emit emit)
{
    const int w = mask.width();
    std::vector<std::uint8_t> covered(std::size_t(w) * std::size_t(w), 0);
    const auto cover = [&](int row, int column) -> std::uint8_t& {
        return covered[std::size_t(row) * std::size_t(w) + std::size_t(column)];
    };
    const auto eligible = [&](int row, int column) { return mask.dark(row, column) && !leftOut(g, row, column); };
    for (int row = 0; row < w; ++row) {
        for (int column = 0; column < w; ++column) {
            if (cover(row, column))
                continue;
            cover(row, column) = 1;
            if (!eligible(row, column))
                continue;
            int lastRow = row;
            int lastColumn = column;
            int count = 1;
            for (;;) {
                const int nextRow = lastRow + rowStep;
                const int nextColumn = lastColumn + columnStep;
                // Must come before the lookup: the covered flags are one flat array, so column -1
                // would read the last module of the row above and column w the first of the row
                // below.
                if (nextRow < 0 || nextColumn < 0 || nextRow >= w || nextColumn >= w)
                    break;
                // A module already covered belongs to another run and ends this one, so no module
                // is drawn twice.
                if (cover(nextRow, nextColumn) || !eligible(nextRow, nextColumn))
                    break;
                cover(nextRow, nextColumn) = 1;
                lastRow = nextRow;
                lastColumn = nextColumn;
                ++count;
            }
            emit(row, column, lastRow, lastColumn, count);
        }
    }
}

// Counts all dark modules, including those later left out. It is a hint against regrowth, not a
// limit.
template <typename Sink> void reserveFor(Sink& sink, const ModuleMask& mask, int elementsPerModule)
{
    sink.reserve(int(mask.darkCount()) * elementsPerModule);
}

} // namespace

// Winding is set because a QPainterPath starts with the odd-even rule. radius is a fraction of the
// shorter side.
QPainterPath drawPointWithSize(QSizeF size, QPointF origin, float radius, std::uint8_t roundness)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    PathSink sink(path);
    appendPoint(sink, size, origin, radius, roundness);
    return path;
}

QPainterPath drawPointWithSize(QSizeF size, QPointF origin, float radius, std::uint8_t roundness, int degrees,
                               QPointF anchor)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    PathSink sink(path);
    appendTurnedPoint(sink, size, origin, radius, roundness, degrees, anchor);
    return path;
}

// A corner is rounded only if neither of the two sides meeting there has a dark neighbour, so
// connected modules join with straight edges. For 18, a right neighbour only, both left corners
// are rounded; for 16 all four are. The dark bit itself is not looked at.
std::uint8_t cornersByNeighbours(std::uint8_t maskByte)
{
    const bool left = maskByte & kLeft;
    const bool right = maskByte & kRight;
    const bool next = maskByte & kNextRow;
    const bool previous = maskByte & kPreviousRow;
    std::uint8_t corners = 0;
    if (!right && !next)
        corners |= BottomRightCorner;
    if (!left && !next)
        corners |= BottomLeftCorner;
    if (!right && !previous)
        corners |= TopRightCorner;
    if (!left && !previous)
        corners |= TopLeftCorner;
    return corners;
}

namespace {

template <typename Sink> void classic(Sink& sink, const DrawGeometry& g, const std::uint8_t* bytes)
{
    if (!drawable(g, bytes))
        return;
    const ModuleMask mask(bytes, g.width);
    // Side and origin are both rounded up, so the squares have whole-pixel edges and antialiasing
    // leaves no grey borders. A resolution of 9.5 gives squares of 10. A rectangle is 5 elements:
    // a move and four lines.
    const qreal side = std::ceil(g.pixelResolution);
    reserveFor(sink, mask, 5);
    forEachDarkModule(g, mask, [&](int row, int column, std::uint8_t) {
        sink.addRect(QRectF(std::ceil(g.cellX(column)), std::ceil(g.cellY(row)), side, side));
    });
}

template <typename Sink> void rounded(Sink& sink, const DrawGeometry& g, const std::uint8_t* bytes)
{
    if (!drawable(g, bytes))
        return;
    const ModuleMask mask(bytes, g.width);
    const qreal s = g.evenSide();
    const qreal top = qreal(g.border) + qreal(g.width) * qreal(g.pixelResolution);
    const bool fillets = g.pixelStyle == 5;
    reserveFor(sink, mask, fillets ? 30 : 17);
    // Does not use forEachDarkModule, because light modules have to be visited too: in style 5
    // they carry the fillets.
    for (int row = 0; row < g.width; ++row) {
        for (int column = 0; column < g.width; ++column) {
            if (leftOut(g, row, column))
                continue;
            const std::uint8_t byte = mask.at(row, column);
            if (byte >= kDark) {
                // Rows count down from top while y goes up, so the bottom edge of row 0 lies one
                // side below top, hence row + 1.
                appendPoint(sink, QSizeF(s, s), QPointF(qreal(g.border) + column * s, top - (row + 1) * s), g.radius,
                            cornersByNeighbours(byte));
                continue;
            }
            if (!fillets)
                continue;
            // Fillets of the inside corners of the dark areas around this light module.
            const qreal x = g.cellX(column);
            const qreal y = g.cellY(row);
            const qreal h = std::ceil(s / 2);
            // Places the control points of the fillet's curve. At radius 0 both sit in the corner
            // and the curve hugs it; at radius 1, with h half of s, they coincide with the curve's
            // ends and the fillet becomes a straight-edged triangle.
            const qreal v = qreal(g.radius) * h;
            // Drawn for the bottom-right corner and turned about (x + h, y + h) for the others: 90
            // gives the top right, 180 the top left and 270 the bottom left.
            const auto fillet = [&](int degrees) {
                Pen pen(sink, turnAbout(QPointF(x + h, y + h), degrees));
                pen.move(x + h, y);
                pen.line(x + s, y);
                pen.line(x + s, y + h);
                pen.cubic(x + s, y + v, x + s - v, y, x + h, y);
            };
            const bool left = mask.dark(row, column - 1);
            const bool right = mask.dark(row, column + 1);
            const bool above = mask.dark(row - 1, column);
            const bool below = mask.dark(row + 1, column);
            // A corner is filled only if both adjoining sides and the diagonal module between them
            // are dark, that is where three dark modules form an inside corner.
            if (right && below && mask.dark(row + 1, column + 1))
                fillet(0);
            if (right && above && mask.dark(row - 1, column + 1))
                fillet(90);
            if (left && above && mask.dark(row - 1, column - 1))
                fillet(180);
            if (left && below && mask.dark(row + 1, column - 1))
                fillet(270);
        }
    }
}

template <typename Sink> void separated(Sink& sink, const DrawGeometry& g, const std::uint8_t* bytes)
{
    if (!drawable(g, bytes))
        return;
    const ModuleMask mask(bytes, g.width);
    const qreal pr = g.pixelResolution;
    // At a resolution of 10 the gap is 0.5 and the side 9. Only the origin is rounded up to whole
    // pixels; the side may stay fractional.
    const qreal gap = 0.05 * pr;
    const qreal side = pr - 2 * gap;
    reserveFor(sink, mask, 17);
    forEachDarkModule(g, mask, [&](int row, int column, std::uint8_t) {
        appendPoint(sink, QSizeF(side, side), QPointF(std::ceil(g.cellX(column) + gap), std::ceil(g.cellY(row) + gap)),
                    g.radius, AllCorners);
    });
}

template <typename Sink> void chained(Sink& sink, const DrawGeometry& g, const std::uint8_t* bytes)
{
    if (!drawable(g, bytes))
        return;
    const ModuleMask mask(bytes, g.width);
    const qreal pr = g.pixelResolution;
    const qreal gap = 0.05 * pr;
    const qreal side = pr - 2 * gap;
    // Sizes of the links between squares. At a resolution of 10, a is 5, c is 2 and the gap 0.5.
    // The right link starts at x + 5 and ends at x + 10, half a pixel beyond the cell; the left
    // link starts one pixel before the cell. Links thus cross the gap and overlap the squares,
    // which needs the winding rule to stay solid.
    const qreal a = std::floor(pr / 2);
    const qreal c = std::floor(pr / 4);
    reserveFor(sink, mask, 18 + 4 * 5);
    QPainterPath square;
    PathSink squareSink(square);
    addPlatformRoundedRect(squareSink, QRectF(0, 0, side, side), g.pointRadius);
    // Made at the origin, so placing it takes just a translation per module.
    const Stamp stamp(square);
    forEachDarkModule(g, mask, [&](int row, int column, std::uint8_t byte) {
        const qreal x = g.cellX(column) + gap;
        const qreal y = g.cellY(row) + gap;
        stamp.addTo(sink, QTransform::fromTranslate(x, y));
        if (byte & kPreviousRow)
            sink.addRect(QRectF(x + std::ceil(c - gap), y + std::ceil(a - gap), a, a));
        if (byte & kNextRow)
            sink.addRect(QRectF(x + std::ceil(c - gap), y - gap - 1, a, a));
        if (byte & kRight)
            sink.addRect(QRectF(x + std::ceil(a - gap), y + std::floor(c - gap), a, a));
        if (byte & kLeft)
            sink.addRect(QRectF(x - gap - 1, y + std::floor(c - gap), a, a));
    });
}

template <typename Sink> void valentine(Sink& sink, const DrawGeometry& g, const std::uint8_t* bytes)
{
    // The finder centres stay free for hearts whatever the finder style.
    drawConnectedModules(sink, g, bytes, [&g](int row, int column) { return inFinderCentre(g.width, row, column); });
}

// Nothing extra is skipped here, but a dark module without neighbours still stays empty, as
// drawConnectedModules passes over it.
template <typename Sink> void easter(Sink& sink, const DrawGeometry& g, const std::uint8_t* bytes)
{
    drawConnectedModules(sink, g, bytes, [](int, int) { return false; });
}

// Places the tiles of a recorder as copies of earlier ones where that is exact. A tile's points are
// its origin plus the side, radius and half radius; where all of these are multiples of 2^-32 within
// small bounds every sum is exact, so a tile whose origin lies whole pixels from an earlier one's
// with the same fractions is that tile moved, to the bit. Its points then differ from the previous
// by 0, the half radius or the side less twice the radius in each coordinate; where those are 0 or
// at least 2^-20, the recorder's fuzzy comparison within ±2^19 is an exact one and drops the same
// points wherever the tile lies. Paths are drawn call by call.
template <typename Sink> class TileRepeats
{
public:
    TileRepeats(Sink&, qreal, float) { }
    bool repeat(QPointF) { return false; }
    void keep(QPointF) { }
};

template <> class TileRepeats<PathRecorder>
{
public:
    TileRepeats(PathRecorder& recorder, qreal side, float radius)
        : m_recorder(recorder)
    {
        // The radius as appendPoint works it out.
        qreal r = std::isfinite(radius) ? side * qreal(radius) : 0;
        r = std::clamp(r, qreal(0), std::max(qreal(0), side / 2));
        const auto apart = [](qreal d) { return d == 0 || std::abs(d) >= 1.0 / 1048576; };
        // If one of these fails, no tile is copied for the whole drawing; the result is the same,
        // only slower.
        m_exact = onBinaryGrid(side, 65536) && onBinaryGrid(r, 65536) && onBinaryGrid(r / 2, 65536) &&
            apart(side - 2 * r) && apart(r / 2);
    }

    // Adds the tile at origin as a copy; false when it must be drawn.
    bool repeat(QPointF origin)
    {
        Place place;
        if (!placeOf(origin, place))
            return false;
        const Kind* kind = kindOf(place);
        // Both whole parts are integers and the fractions equal, so the difference is a
        // whole-pixel move: a tile kept at 11.5 and wanted at 31.5 moves by 20. If the recorder
        // refuses the copy, the false goes back to the caller, which draws the tile.
        return kind && kind->source >= 0 &&
            m_recorder.repeat(kind->source, int(place.wholeX - kind->place.wholeX),
                              int(place.wholeY - kind->place.wholeY));
    }

    // Keeps the tile just drawn at origin for copies, the first of its fractions.
    void keep(QPointF origin)
    {
        Place place;
        // A source of -1 is stored too, so tiles with these fractions are simply drawn from then
        // on. The limit of 16 kinds keeps the linear search in kindOf short; further fractions are
        // drawn every time. Call this directly after drawing, before another subpath is added.
        if (placeOf(origin, place) && !kindOf(place) && m_kinds.size() < 16)
            m_kinds.push_back({place, m_recorder.keepSubpath()});
    }

private:
    struct Place
    {
        qreal wholeX;
        qreal wholeY;
        qreal fractionX;
        qreal fractionY;
    };
    struct Kind
    {
        Place place;
        int source; // -1: drawn each time
    };

    bool placeOf(QPointF origin, Place& place) const
    {
        if (!m_exact || !onBinaryGrid(origin.x(), 262144) || !onBinaryGrid(origin.y(), 262144))
            return false;
        // floor, not truncation, keeps the fraction from 0 up to below 1 for negative origins as
        // well: -0.25 becomes -1 and 0.75, the same kind as 3.75.
        place.wholeX = std::floor(origin.x());
        place.wholeY = std::floor(origin.y());
        place.fractionX = origin.x() - place.wholeX;
        place.fractionY = origin.y() - place.wholeY;
        return true;
    }

    const Kind* kindOf(const Place& place) const
    {
        for (const Kind& kind : m_kinds) {
            // Exact comparison is intended: values this close but unequal would not be copies to
            // the bit.
            if (kind.place.fractionX == place.fractionX && kind.place.fractionY == place.fractionY)
                return &kind;
        }
        return nullptr;
    }

    PathRecorder& m_recorder;
    bool m_exact = false;
    std::vector<Kind> m_kinds;
};

template <typename Sink> void tiled(Sink& sink, const DrawGeometry& g, const std::uint8_t* bytes)
{
    if (!drawable(g, bytes))
        return;
    const ModuleMask mask(bytes, g.width);
    const qreal pr = g.pixelResolution;
    const qreal gap = 0.05 * pr;
    // Four tiles per module. At a resolution of 20 the gap is 1, the tile 9 and the step 10, so in
    // each direction the tiles cover 1 to 10 and 11 to 20 of the cell, with one pixel between
    // them.
    const qreal tile = 0.45 * pr;
    reserveFor(sink, mask, 4 * 17);
    TileRepeats<Sink> repeats(sink, tile, g.radius);
    forEachDarkModule(g, mask, [&](int row, int column, std::uint8_t) {
        const qreal x = g.cellX(column) + gap;
        const qreal y = g.cellY(row) + gap;
        for (int p = 0; p < 2; ++p) {
            for (int q = 0; q < 2; ++q) {
                const QPointF origin(x + p * 0.5 * pr, y + q * 0.5 * pr);
                // Try a copy first, and keep only what was really drawn; the order is what makes
                // the first tile of each kind the source of the later ones.
                if (!repeats.repeat(origin)) {
                    appendPoint(sink, QSizeF(tile, tile), origin, g.radius, AllCorners);
                    repeats.keep(origin);
                }
            }
        }
    });
}

template <typename Sink>
void rotated(Sink& sink, const DrawGeometry& g, const std::uint8_t* bytes, RandomSource& random)
{
    if (!drawable(g, bytes))
        return;
    const ModuleMask mask(bytes, g.width);
    const qreal pr = g.pixelResolution;
    const qreal gap = 0.05 * pr;
    const qreal side = pr - 2 * gap;
    reserveFor(sink, mask, 18);
    QPainterPath square;
    PathSink squareSink(square);
    addPlatformRoundedRect(squareSink, QRectF(0, 0, side, side), g.pointRadius);
    const Stamp stamp(square);
    forEachDarkModule(g, mask, [&](int row, int column, std::uint8_t) {
        const QRectF rect(std::ceil(g.cellX(column) + gap), std::ceil(g.cellY(row) + gap), side, side);
        // Exactly one draw per visited module, also when the angle comes out as 0, so the sequence
        // of angles depends only on the generator and the visiting order. A draw of 15 means no
        // turn.
        const int degrees = int(random.uniform(30)) - 15;
        if (degrees == 0) {
            addPlatformRoundedRect(sink, rect, g.pointRadius);
            return;
        }
        const QPointF centre(rect.x() + (pr - gap) / 2, rect.y() + (pr - gap) / 2);
        // In a QTransform product the left factor applies first: the square is moved to its place
        // and then turned about a centre given in final coordinates.
        stamp.addTo(sink, QTransform::fromTranslate(rect.x(), rect.y()) * turnAbout(centre, degrees));
    });
}

template <typename Sink> void triangled(Sink& sink, const DrawGeometry& g, const std::uint8_t* bytes)
{
    if (!drawable(g, bytes))
        return;
    const ModuleMask mask(bytes, g.width);
    const qreal s = g.evenSide();
    reserveFor(sink, mask, 5);
    forEachDarkModule(g, mask, [&](int row, int column, std::uint8_t byte) {
        const qreal x = g.cellX(column);
        const qreal y = g.cellY(row);
        // Stays -1 for two or more neighbours, which get the full square. A module alone is turned
        // by its position, so the picture varies but is repeatable: row 3, column 5 gives 15 % 4 =
        // 3, hence 270 degrees.
        int degrees = -1;
        if (hasOneNeighbour(byte))
            degrees = turnTowardsNeighbour(byte);
        else if (byte == kDark)
            degrees = ((row * column) % 4) * 90;
        if (degrees < 0) {
            sink.addRect(QRectF(x, y, s, s));
            return;
        }
        // The cell without the triangle above the line from mid-left to top-right, counter-clockwise.
        Pen pen(sink, turnAbout(QPointF(x + s / 2, y + s / 2), degrees));
        pen.move(x, y);
        pen.line(x + s, y);
        pen.line(x + s, y + s);
        pen.line(x, y + s / 2);
        pen.line(x, y);
    });
}

template <typename Sink> void quarterCircles(Sink& sink, const DrawGeometry& g, const std::uint8_t* bytes)
{
    if (!drawable(g, bytes))
        return;
    const ModuleMask mask(bytes, g.width);
    const qreal s = g.evenSide();
    const qreal h = std::ceil(s / 2);
    reserveFor(sink, mask, 17);
    forEachDarkModule(g, mask, [&](int row, int column, std::uint8_t byte) {
        const qreal x = g.cellX(column);
        const qreal y = g.cellY(row);
        // True for neighbours on opposite sides, and so for any three or four neighbours, since
        // three always include an opposite pair. That leaves one, none, or two at a corner for the
        // branches below.
        const bool across = (byte & (kLeft | kRight)) == (kLeft | kRight) ||
            (byte & (kNextRow | kPreviousRow)) == (kNextRow | kPreviousRow);
        if (across) {
            sink.addRect(QRectF(x, y, s, s));
        } else if (hasOneNeighbour(byte)) {
            // Quarter disc with full bottom and right edges, counter-clockwise.
            Pen pen(sink, turnAbout(QPointF(x + h, y + h), turnTowardsNeighbour(byte)));
            pen.move(x, y);
            pen.line(x + s, y);
            pen.line(x + s, y + s);
            pen.cubic(x + h, y + s, x, y + h, x, y);
        } else if (byte == kDark) {
            // Leaf from the bottom-left to the top-right corner, counter-clockwise.
            Pen pen(sink);
            pen.move(x, y);
            pen.cubic(x + s - h, y, x + s, y, x + s, y + s);
            pen.cubic(x + h, y + s, x, y + s, x, y);
        } else {
            // Two neighbours meeting at a corner: the outer corner rounded.
            appendPoint(sink, QSizeF(s, s), QPointF(x, y), g.radius, cornersByNeighbours(byte));
        }
    });
}

template <typename Sink> void horizontalStripes(Sink& sink, const DrawGeometry& g, const std::uint8_t* bytes)
{
    if (!drawable(g, bytes))
        return;
    const ModuleMask mask(bytes, g.width);
    // At least one whole pixel, so stripes stay apart at small sizes: a resolution of 10 gives
    // 0.5, floored to 0 and raised to 1. At 50 the gap is 2 and a stripe 46 high.
    const qreal gap = std::max(1.0, std::floor(0.05 * qreal(g.pixelResolution)));
    const qreal c = std::ceil(g.pixelResolution);
    reserveFor(sink, mask, 17);
    walkRuns(g, mask, 0, 1, [&](int row, int column, int, int, int count) {
        // One shape for the whole run, so only its ends are rounded. The radius is a fraction of
        // the shorter side, so the rounding does not grow with the length of the run.
        appendPoint(sink, QSizeF(count * c, c - 2 * gap), QPointF(g.cellX(column), g.cellY(row) + gap), g.radius,
                    AllCorners);
    });
}

template <typename Sink> void verticalStripes(Sink& sink, const DrawGeometry& g, const std::uint8_t* bytes)
{
    if (!drawable(g, bytes))
        return;
    const ModuleMask mask(bytes, g.width);
    const qreal gap = std::max(1.0, std::floor(0.05 * qreal(g.pixelResolution)));
    const qreal c = std::ceil(g.pixelResolution);
    reserveFor(sink, mask, 17);
    walkRuns(g, mask, 1, 0, [&](int, int column, int lastRow, int, int count) {
        // The origin is the bottom-left corner, and with y up the last row of the run is the
        // lowest one.
        appendPoint(sink, QSizeF(c - 2 * gap, count * c), QPointF(g.cellX(column) + gap, g.cellY(lastRow)), g.radius,
                    AllCorners);
    });
}

template <typename Sink> void diagonalStripes(Sink& sink, const DrawGeometry& g, const std::uint8_t* bytes)
{
    if (!drawable(g, bytes))
        return;
    const ModuleMask mask(bytes, g.width);
    const qreal pr = g.pixelResolution;
    // The diagonal of a cell, which is the length one module adds to a stripe. The width is 0.6 of
    // the rounded-up resolution.
    const qreal d = pr * std::sqrt(2.0);
    const qreal e = 0.6 * std::ceil(pr);
    reserveFor(sink, mask, 17);
    walkRuns(g, mask, 1, -1, [&](int, int, int lastRow, int lastColumn, int count) {
        // The run goes down to the left, so its last module is the lower end, and the stripe is
        // turned 45 degrees upwards about its bottom-left corner. At a resolution of 10 the corner
        // lies about (2.07, -2) from the cell, which puts the turned centre line's start within
        // 0.2 of the cell's bottom-left corner.
        const QPointF corner(g.cellX(lastColumn) - (pr - d) / 2, g.cellY(lastRow) - (pr - e) / 2);
        appendTurnedPoint(sink, QSizeF(count * d, e), corner, g.radius, AllCorners, 45, QPointF(0, 0));
    });
}

template <typename Sink> void diagonalStripesTurned(Sink& sink, const DrawGeometry& g, const std::uint8_t* bytes)
{
    if (!drawable(g, bytes))
        return;
    const ModuleMask mask(bytes, g.width);
    const qreal pr = g.pixelResolution;
    const qreal d = pr * std::sqrt(2.0);
    const qreal e = 0.6 * std::ceil(pr);
    reserveFor(sink, mask, 17);
    walkRuns(g, mask, 1, 1, [&](int row, int column, int, int, int count) {
        // The run goes down to the right, so the first module is the upper end and the stripe
        // turns clockwise, as 315, about its top-left corner. At a resolution of 10 that corner
        // lies about (2.07, 12) from the cell, so the turned centre line starts close to the
        // cell's top-left corner.
        const QPointF origin(g.cellX(column) - (pr - d) / 2, g.cellY(row) + 1.5 * (pr - e));
        appendTurnedPoint(sink, QSizeF(count * d, e), origin, g.radius, AllCorners, 315, QPointF(0, 1));
    });
}

// Only style 7 uses the random source; the other styles leave its state alone.
template <typename Sink>
void shapesOfStyle(Sink& sink, const DrawGeometry& g, const std::uint8_t* mask, RandomSource& random)
{
    if (!drawable(g, mask))
        return;
    switch (g.pixelStyle) {
    case 1:
        separated(sink, g, mask);
        break;
    case 2:
        chained(sink, g, mask);
        break;
    case 3:
        valentine(sink, g, mask);
        break;
    case 4:
        easter(sink, g, mask);
        break;
    case 6:
        tiled(sink, g, mask);
        break;
    case 7:
        rotated(sink, g, mask, random);
        break;
    case 8:
        triangled(sink, g, mask);
        break;
    case 9:
        quarterCircles(sink, g, mask);
        break;
    case 10:
        horizontalStripes(sink, g, mask);
        break;
    case 11:
        verticalStripes(sink, g, mask);
        break;
    case 12:
        diagonalStripes(sink, g, mask);
        break;
    case 13:
        diagonalStripesTurned(sink, g, mask);
        break;
    // Reached by style 5 and numbers without a case. pointRadius merely decides between round and
    // square here, while the rounding itself comes from radius. Style 5 with pointRadius 0
    // therefore gets plain squares without fillets.
    default:
        if (g.pointRadius > 0)
            rounded(sink, g, mask);
        else
            classic(sink, g, mask);
        break;
    }
}

} // namespace

// Returns an empty path with the winding rule set when there is nothing to draw.
QPainterPath moduleShapesPath(const DrawGeometry& g, const std::uint8_t* mask, RandomSource& random)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    PathSink sink(path);
    shapesOfStyle(sink, g, mask, random);
    return path;
}

// With a PathRecorder as the sink, the tiled style can place repeated tiles as copies instead of
// drawing each one.
void moduleShapes(PathRecorder& recorder, const DrawGeometry& g, const std::uint8_t* mask, RandomSource& random)
{
    shapesOfStyle(recorder, g, mask, random);
}

// Like the functions below, appends to the caller's path and leaves its fill rule as it is. Styles
// with overlapping subpaths show holes unless the caller has set the winding rule. pixelStyle does
// not choose the shape here.
void drawClassicQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask)
{
    PathSink sink(path);
    classic(sink, g, mask);
}

// Rounds by radius whatever pointRadius is; fillets are still added only when pixelStyle is 5.
void drawRoundedQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask)
{
    PathSink sink(path);
    rounded(sink, g, mask);
}

void drawSeparatedQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask)
{
    PathSink sink(path);
    separated(sink, g, mask);
}

void drawChainedQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask)
{
    PathSink sink(path);
    chained(sink, g, mask);
}

void drawValentineQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask)
{
    PathSink sink(path);
    valentine(sink, g, mask);
}

void drawEasterQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask)
{
    PathSink sink(path);
    easter(sink, g, mask);
}

// Going through PathSink, each tile is worked out and added on its own; the outcome matches the
// recorded form.
void drawTiledQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask)
{
    PathSink sink(path);
    tiled(sink, g, mask);
}

void drawTriangledQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask)
{
    PathSink sink(path);
    triangled(sink, g, mask);
}

void drawQuarterCircleQRcode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask)
{
    PathSink sink(path);
    quarterCircles(sink, g, mask);
}

void drawHorizontalStripedQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask)
{
    PathSink sink(path);
    horizontalStripes(sink, g, mask);
}

void drawVerticalStripedQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask)
{
    PathSink sink(path);
    verticalStripes(sink, g, mask);
}

void drawDiagonalStripedQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask)
{
    PathSink sink(path);
    diagonalStripes(sink, g, mask);
}

void drawDiagonalStripedRotatedQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask)
{
    PathSink sink(path);
    diagonalStripesTurned(sink, g, mask);
}

// Advances the random source by one draw per drawn module, so a second call with the same source
// gives other angles unless it is reset to the same state first.
void drawRotatedQRCode(QPainterPath& path, const DrawGeometry& g, const std::uint8_t* mask, RandomSource& random)
{
    PathSink sink(path);
    rotated(sink, g, mask, random);
}

} // namespace wux
