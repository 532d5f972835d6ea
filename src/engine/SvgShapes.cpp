#include "SvgShapes.h"

#include "FinderShapes.h"
#include "ModuleShapes.h"
#include "ModuleMask.h"

#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace wux {

namespace {

constexpr std::uint8_t kDark = 16;
constexpr std::uint8_t kLeft = 1;
constexpr std::uint8_t kRight = 2;
constexpr std::uint8_t kBelow = 4;
constexpr std::uint8_t kAbove = 8;

void appendInteger(QByteArray& out, long long value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, qsizetype(result.ptr - buffer));
}

// The frame of one module and the sizes derived from the module size.
struct Frame
{
    float x = 0;
    float y = 0;
    float p = 0;
    float h = 0; // ⌈p/2⌉
    float e = 0; // inset
    float s = 0; // inset side
};

Frame frameOf(const DrawGeometry& g, int row, int column)
{
    Frame f;
    f.p = g.pixelResolution;
    f.x = std::ceil(float(column) * f.p + g.border);
    f.y = std::ceil(float(row) * f.p + g.border);
    f.h = std::ceil(f.p / 2);
    f.e = 0.05f * f.p;
    f.s = f.p - 2 * f.e;
    return f;
}

bool isolated(std::uint8_t v)
{
    return v == kDark;
}

// The rotation of a wedge or quarter with exactly one dark neighbour; -1 for any other module.
int singleNeighbourRotation(std::uint8_t v)
{
    switch (v) {
    case kDark + kBelow:
        return 0;
    case kDark + kLeft:
        return 90;
    case kDark + kAbove:
        return 180;
    case kDark + kRight:
        return 270;
    default:
        return -1;
    }
}

bool inValentinePupil(int width, int row, int column)
{
    const auto low = [](int v) { return v >= 2 && v <= 4; };
    const auto high = [width](int v) { return v >= width - 5 && v <= width - 3; };
    return (low(row) || high(row)) && (low(column) || high(column)) && !(high(row) && high(column));
}

QByteArray roundedRect(double x, double y, double width, double height, double rx)
{
    return svgText(R"~(<rect fill="#000" x="%f" y="%f" width="%f" height="%f" rx="%f" />)~"
                   "\n",
                   {x, y, width, height, rx});
}

QByteArray plainRect(double x, double y, double width, double height)
{
    return svgText(R"~(<rect fill="#000" x="%f" y="%f" width="%f" height="%f" />)~"
                   "\n",
                   {x, y, width, height});
}

QByteArray generatorPath(const QByteArray& attributes)
{
    return svgText(R"~(<path %@ fill="#000" />)~"
                   "\n",
                   {attributes});
}

QByteArray rotatedPathData(const QByteArray& data, int angle, double cx, double cy)
{
    return svgText(R"~(<path d="%@" fill="#000" transform="rotate(%i %f %f)" />)~"
                   "\n",
                   {data, angle, cx, cy});
}

QByteArray wedgeData(const Frame& f)
{
    const double x = f.x, y = f.y, p = f.p, h = f.h;
    return svgText("M%f,%f L%f,%f L%f,%f L%f,%f L%f,%f Z", {x, y + p, x + p, y + p, x + p, y, x, y + h, x, y + p});
}

QByteArray quarterData(const Frame& f)
{
    const double x = f.x, y = f.y, p = f.p, h = f.h;
    return svgText("M%f,%f L%f,%f L%f,%f C%f,%f,%f,%f,%f,%f Z",
                   {x, y + p, x + p, y + p, x + p, y, x + h, y, x, y + h, x, y + p});
}

QByteArray leafData(const Frame& f)
{
    const double x = f.x, y = f.y, p = f.p, h = f.h;
    return svgText("M%f,%f C%f,%f,%f,%f,%f,%f C%f,%f,%f,%f,%f,%f Z",
                   {x, y + p, x + p, y + p, x + p, y + h, x + p, y, x, y, x, y + h, x, y + p});
}

QByteArray filletData(const Frame& f, float rho)
{
    const double x = f.x, y = f.y, p = f.p, h = f.h, rh = double(rho) * h;
    return svgText("M%f,%f C%f,%f,%f,%f,%f,%f L%f,%f L%f,%f Z",
                   {x + h, y + p, x + 2 * h - rh, y + p, x + p, y + p - rh, x + p, y + h, x + p, y + p, x + h, y + p});
}

// The shapes of one dark module in the styles drawn module by module.
void darkModuleShapes(std::vector<QByteArray>& out, const DrawGeometry& g, const ModuleMask& mask, int row, int column,
                      RandomSource& random)
{
    const std::uint8_t v = mask.at(row, column);
    const Frame f = frameOf(g, row, column);
    const double x = f.x, y = f.y, p = f.p, h = f.h, e = f.e, s = f.s, rx = g.pointRadius;
    const QSizeF module(p, p);
    switch (g.pixelStyle) {
    case 1:
        out.push_back(roundedRect(x + e, y + e, s, s, rx));
        return;
    case 2:
        out.push_back(roundedRect(x + e, y + e, s, s, rx));
        if (v & kAbove)
            out.push_back(plainRect(x + p / 4, y, h, h));
        if (v & kBelow)
            out.push_back(plainRect(x + p / 4, y + h, p / 2, h));
        if (v & kRight)
            out.push_back(plainRect(x + p / 2, y + p / 4, h, h));
        if (v & kLeft)
            out.push_back(plainRect(x, y + p / 4, h, h));
        return;
    case 6: {
        const double t = s / 2;
        out.push_back(roundedRect(x + e, y + e, t, t, rx));
        out.push_back(roundedRect(x + e, y + 2 * e + t, t, t, rx));
        out.push_back(roundedRect(x + 2 * e + t, y + e, t, t, rx));
        out.push_back(roundedRect(x + 2 * e + t, y + 2 * e + t, t, t, rx));
        return;
    }
    case 7: {
        const int angle = int(random.uniform(30)) - 15;
        const double centre = e + (p - e) / 2;
        out.push_back(svgText(
            R"~(<rect fill="#000" x="%f" y="%f" width="%f" height="%f" rx="%f" transform="rotate(%i %f %f)" />)~"
            "\n",
            {x + e, y + e, s, s, rx, angle, x + centre, y + centre}));
        return;
    }
    case 8:
        if (isolated(v)) {
            const long long angle = -90LL * ((long long)row * column % 4);
            out.push_back(svgText(R"~(<path d="%@" fill="#000" transform="rotate(%li %f %f)" />)~"
                                  "\n",
                                  {wedgeData(f), angle, x + h, y + h}));
        } else if (const int angle = singleNeighbourRotation(v); angle >= 0) {
            out.push_back(rotatedPathData(wedgeData(f), angle, x + h, y + h));
        } else {
            out.push_back(plainRect(x, y, p, p));
        }
        return;
    case 9: {
        const std::uint8_t corners = cornersByNeighbours(v);
        if (isolated(v))
            out.push_back(svgText(R"~(<path d="%@" fill="#000" />)~"
                                  "\n",
                                  {leafData(f)}));
        else if (const int angle = singleNeighbourRotation(v); angle >= 0)
            out.push_back(rotatedPathData(quarterData(f), angle, x + h, y + h));
        else if (corners == 0)
            out.push_back(plainRect(x, y, p, p));
        else
            out.push_back(generatorPath(drawSVGPointWithSize(module, QPointF(x, y), g.radius, corners)));
        return;
    }
    case 10:
        out.push_back(roundedRect(x + e, y + e, s, s, rx));
        if (v & kRight)
            out.push_back(plainRect(x + h, y + e, h, s));
        if (v & kLeft)
            out.push_back(plainRect(x, y + e, h, s));
        return;
    case 11:
        out.push_back(roundedRect(x + e, y, s, p, rx));
        if (v & kAbove)
            out.push_back(plainRect(x + e, y, s, h));
        if (v & kBelow)
            out.push_back(plainRect(x + e, y + h, s, h));
        return;
    default: {
        // 0, 3, 4, 5 and unknown styles: one square, its free corners rounded.
        if ((g.pixelStyle == 3 || g.pixelStyle == 4) && isolated(v))
            return;
        if (g.pixelStyle == 3 && inValentinePupil(mask.width(), row, column))
            return;
        std::uint8_t corners = 0;
        if (g.pointRadius > 0)
            corners = isolated(v) ? std::uint8_t(AllCorners) : cornersByNeighbours(v);
        out.push_back(generatorPath(drawSVGPointWithSize(module, QPointF(x, y), g.radius, corners)));
        return;
    }
    }
}

// The concave fillets of a light module in pixel style 5.
void filletShapes(std::vector<QByteArray>& out, const DrawGeometry& g, const ModuleMask& mask, int row, int column)
{
    const Frame f = frameOf(g, row, column);
    const double cx = double(f.x) + f.h, cy = double(f.y) + f.h;
    const int last = mask.width() - 1;
    const auto dark = [&](int dr, int dc) { return mask.dark(row + dr, column + dc); };
    const QByteArray data = filletData(f, g.radius);
    if (column < last && row < last && dark(0, 1) && dark(1, 0) && dark(1, 1))
        out.push_back(rotatedPathData(data, 0, cx, cy));
    if (row > 0 && column < last && dark(0, 1) && dark(-1, 0) && dark(-1, 1))
        out.push_back(rotatedPathData(data, 270, cx, cy));
    if (row > 0 && column > 0 && dark(0, -1) && dark(-1, 0) && dark(-1, -1))
        out.push_back(rotatedPathData(data, 180, cx, cy));
    if (row < last && column > 0 && dark(0, -1) && dark(1, 0) && dark(1, -1))
        out.push_back(rotatedPathData(data, 90, cx, cy));
}

// A diagonal run of styles 12 (down and left) and 13 (down and right), starting at (row, column).
void diagonalRun(std::vector<QByteArray>& out, const DrawGeometry& g, const ModuleMask& mask,
                 std::vector<bool>& visited, int row, int column)
{
    const int step = g.pixelStyle == 12 ? -1 : 1;
    const int w = mask.width();
    int n = 1;
    for (int r = row + 1, c = column + step; r < w && c >= 0 && c < w; ++r, c += step) {
        const std::size_t index = std::size_t(r) * std::size_t(w) + std::size_t(c);
        if (!mask.dark(r, c) || visited[index])
            break;
        visited[index] = true;
        ++n;
    }
    const Frame f = frameOf(g, row, column);
    const float p = f.p;
    const float length = float(n) * std::sqrt(2 * p * p);
    const QSizeF size(length, 0.6 * double(p));
    if (g.pixelStyle == 12) {
        const QPointF anchor(double(f.x) - 0.25 * p - (n - 1) * double(p), double(f.y) + p / 1.4 + (n - 1) * double(p));
        out.push_back(generatorPath(drawSVGPointWithSize(size, anchor, g.radius, AllCorners, 315, QPointF(0, 0))));
    } else {
        const QPointF anchor(double(f.x) + p / 5.0, double(f.y) - p / 5.0);
        out.push_back(generatorPath(drawSVGPointWithSize(size, anchor, g.radius, AllCorners, 45, QPointF(0, 0))));
    }
}

// --- Finder shapes --------------------------------------------------------------------------------

// Writes outline data given in a finder's local units ("M 9,7 L 9,4 C 9,0.5 10.5,2 7,2 Z") at its
// place: each point (u, v) becomes (X + u·p, Y + v·p).
QByteArray localPathData(const char* outline, QPointF origin, double p)
{
    QByteArray out;
    const QList<QByteArray> tokens = QByteArray(outline).split(' ');
    bool firstInCommand = false;
    for (const QByteArray& token : tokens) {
        if (token.isEmpty())
            continue;
        const int comma = token.indexOf(',');
        if (comma < 0) {
            if (!out.isEmpty())
                out.append(' ');
            out.append(token);
            firstInCommand = true;
            continue;
        }
        if (!firstInCommand)
            out.append(' ');
        firstInCommand = false;
        const double u = token.left(comma).toDouble();
        const double v = token.mid(comma + 1).toDouble();
        appendSvg(out, "%f,%f", {origin.x() + u * p, origin.y() + v * p});
    }
    return out;
}

// Writes a raster finder outline (y-up local units, origin (0, 0), one unit per module) in the
// finder's y-down frame: (u, v) becomes (X + u·p, Y + (11 − v)·p).
QByteArray mirroredPathData(const QPainterPath& path, QPointF origin, double p)
{
    const QTransform place(p, 0, 0, -p, origin.x(), origin.y() + 11 * p);
    QByteArray out;
    const auto point = [&](const QPainterPath::Element& e) {
        const QPointF m = place.map(QPointF(e.x, e.y));
        appendSvg(out, "%f,%f", {m.x(), m.y()});
    };
    for (int k = 0; k < path.elementCount(); ++k) {
        const QPainterPath::Element e = path.elementAt(k);
        if (e.type == QPainterPath::MoveToElement) {
            out.append(k == 0 ? "M" : " Z M");
            point(e);
        } else if (e.type == QPainterPath::LineToElement) {
            out.append(" L");
            point(e);
        } else if (e.type == QPainterPath::CurveToElement && k + 2 < path.elementCount()) {
            out.append(" C");
            point(e);
            out.append(' ');
            point(path.elementAt(k + 1));
            out.append(' ');
            point(path.elementAt(k + 2));
            k += 2;
        }
    }
    if (!out.isEmpty())
        out.append(" Z");
    return out;
}

struct FinderOutlines
{
    const char* ringOuter;
    const char* ringHole;
    const char* pupil;
};

constexpr FinderOutlines kRoundedRing {
    "M 7,9 C 8.5,9 9,8.5 9,7 L 9,4 C 9,2.5 8.5,2 7,2 L 4,2 C 2.5,2 2,2.5 2,4 L 2,7 C 2,8.5 2.5,9 4,9 L 7,9 Z",
    "M 7,8 L 4,8 C 3.5,8 3,7.5 3,7 L 3,4 C 3,3.5 3.5,3 4,3 L 7,3 C 7.5,3 8,3.5 8,4 L 8,7 C 8,7.5 7.5,8 7,8 L 7,8 Z",
    "M 6,7 C 6.5,7 7,6.5 7,6 L 7,5 C 7,4.5 6.5,4 6,4 L 5,4 C 4.5,4 4,4.5 4,5 L 4,6 C 4,6.5 4.5,7 5,7 L 6,7 Z",
};

// The outlines of finder styles 1 to 7; finder is 1 top-left, 2 bottom-left, 3 top-right.
FinderOutlines finderOutlines(int style, int finder)
{
    switch (style) {
    case 1:
        return {"M 9,7 L 9,4 C 9,0.5 10.5,2 7,2 L 4,2 C 0.5,2 2,0.5 2,4 L 2,7 C 2,10.5 0.5,9 4,9 L 7,9 C 10.5,9 "
                "9,10.5 9,7 Z",
                "M 8,6.5 C 8,9 9,8 6.5,8 L 4.5,8 C 2,8 3,9 3,6.5 L 3,4.5 C 3,2 2,3 4.5,3 L 6.5,3 C 9,3 8,2 8,4.5 L "
                "8,6.5 Z",
                "M 7,6 L 7,5 C 7,3.5 7.5,4 6,4 L 5,4 C 3.5,4 4,3.5 4,5 L 4,6 C 4,7.5 3.5,7 5,7 L 6,7 C 7.5,7 7,7.5 "
                "7,6 Z"};
    case 3:
        if (finder == 1)
            return {"M 7,9 L 9,9 L 9,4 C 9,2.5 8.5,2 7,2 L 4,2 C 2.5,2 2,2.5 2,4 L 2,7 C 2,8.5 2.5,9 4,9 L 7,9 Z",
                    "M 7,8 L 4,8 C 3.5,8 3,7.5 3,7 L 3,4 C 3,3.5 3.5,3 4,3 L 7,3 C 7.5,3 8,3.5 8,4 L 8,7 L 8,8 L 7,8 Z",
                    "M 6,7 L 7,7 L 7,5 C 7,4.5 6.5,4 6,4 L 5,4 C 4.5,4 4,4.5 4,5 L 4,6 C 4,6.5 4.5,7 5,7 L 6,7 Z"};
        if (finder == 2)
            return {"M 7,9 C 8.5,9 9,8.5 9,7 L 9,2 L 4,2 C 2.5,2 2,2.5 2,4 L 2,7 C 2,8.5 2.5,9 4,9 L 7,9 Z",
                    "M 7,8 L 4,8 C 3.5,8 3,7.5 3,7 L 3,4 C 3,3.5 3.5,3 4,3 L 8,3 L 8,7 C 8,7.5 7.5,8 7,8 Z",
                    "M 6,7 C 6.5,7 7,6.5 7,6 L 7,4 L 5,4 C 4.5,4 4,4.5 4,5 L 4,6 C 4,6.5 4.5,7 5,7 L 6,7 Z"};
        return {"M 7,9 C 8.5,9 9,8.5 9,7 L 9,4 C 9,2.5 8.5,2 7,2 L 4,2 C 2.5,2 2,2.5 2,4 L 2,7 L 2,9 L 7,9 Z",
                "M 7,8 L 3,8 L 3,4 C 3,3.5 3.5,3 4,3 L 7,3 C 7.5,3 8,3.5 8,4 L 8,7 C 8,7.5 7.5,8 7,8 Z",
                "M 6,7 C 6.5,7 7,6.5 7,6 L 7,5 C 7,4.5 6.5,4 6,4 L 5,4 C 4.5,4 4,4.5 4,5 L 4,6 L 4,7 L 6,7 Z"};
    case 4:
        return {"M 8.75,8.75 C 9.75,6.75 9.75,4.25 8.75,2.25 C 6.75,1.25 4.25,1.25 2.25,2.25 C 1.25,4.25 1.25,6.75 "
                "2.25,8.75 C 4.25,9.75 6.75,9.75 8.75,8.75 Z",
                "M 7.75,7.75 C 6,8.4 5,8.4 3.25,7.75 C 2.6,6 2.6,5 3.25,3.25 C 5,2.6 6,2.6 7.75,3.25 C 8.4,5 8.4,6 "
                "7.75,7.75 Z",
                "M 6.75,6.75 C 7.05,5.75 7.05,5.25 6.75,4.25 C 5.75,3.95 5.25,3.95 4.25,4.25 C 3.95,5.25 3.95,5.75 "
                "4.25,6.75 C 5.25,7.05 5.75,7.05 6.75,6.75 Z"};
    case 5:
        return {"M 8.75,8.75 C 9.75,3 9.75,8 8.75,2.25 C 3,1.25 8,1.25 2.25,2.25 C 1.25,8 1.25,3 2.25,8.75 C 8,9.75 "
                "3,9.75 8.75,8.75 Z",
                "M 7.75,7.75 C 3.75,8.25 7.25,8.25 3.25,7.75 C 2.75,3.75 2.75,7.25 3.25,3.25 C 7.25,2.75 3.75,2.75 "
                "7.75,3.25 C 8.25,7.25 8.25,3.75 7.75,7.75 Z",
                "M 6.75,6.75 C 7.05,4.5 7.05,6.5 6.75,4.25 C 4.5,3.95 6.5,3.95 4.25,4.25 C 3.95,6.5 3.95,4.5 "
                "4.25,6.75 C 6.5,7.05 4.5,7.05 6.75,6.75 Z"};
    case 6:
        return {"M 7.35,9.1 L 9.1,7.35 L 9.1,3.65 L 7.35,1.9 L 3.65,1.9 L 1.9,3.65 L 1.9,7.35 L 3.65,9.1 L 7.35,9.1 Z",
                "M 6.85,8.1 L 4.15,8.1 L 2.9,6.85 L 2.9,4.15 L 4.15,2.9 L 6.85,2.9 L 8.1,4.15 L 8.1,6.85 L 6.85,8.1 Z",
                "M 6.35,7.1 L 7.1,6.35 L 7.1,4.65 L 6.35,3.9 L 4.65,3.9 L 3.9,4.65 L 3.9,6.35 L 4.65,7.1 L 6.35,7.1 Z"};
    default: // 2 and 7
        return kRoundedRing;
    }
}

QByteArray pathElement(const QByteArray& data)
{
    return svgText(R"~(<path d="%@" fill="#000" />)~"
                   "\n",
                   {data});
}

QByteArray circleElement(double cx, double cy, double r)
{
    return svgText(R"~(<circle cx="%f" cy="%f" r="%f" fill="#000" />)~"
                   "\n",
                   {cx, cy, r});
}

// Ring and pupil of finder k (1 top-left, 2 bottom-left, 3 top-right).
void finderShapes(int style, int finder, QPointF origin, double p, QByteArray* ring, QByteArray* pupil)
{
    if (style == 8 || style == 9) {
        // No own outlines: the raster geometry of these styles, turned into the y-down frame.
        const int rasterFinder = finder == 1 ? TopLeftFinder : finder == 2 ? BottomLeftFinder : TopRightFinder;
        QPainterPath outline;
        if (style == 8) {
            outline = finderRingPath(8, 1, QPointF(0, 0));
        } else {
            outline = finderLevelPath(9, FinderRingLevel, rasterFinder, 1, QPointF(0, 0));
            // The hole runs the other way, so it stays open under the non-zero rule.
            outline.addPath(finderLevelPath(9, FinderGapLevel, rasterFinder, 1, QPointF(0, 0)).toReversed());
        }
        *ring = pathElement(mirroredPathData(outline, origin, p));
        if (style == 8) // the raster pupil is a rounded square of side 4 with radius 2: a circle
            *pupil = circleElement(origin.x() + 5.5 * p, origin.y() + 5.5 * p, 2 * p);
        else
            *pupil = pathElement(
                mirroredPathData(finderLevelPath(9, FinderPupilLevel, rasterFinder, 1, QPointF(0, 0)), origin, p));
        return;
    }
    const FinderOutlines outlines = finderOutlines(style, finder);
    *ring =
        pathElement(localPathData(outlines.ringOuter, origin, p) + ' ' + localPathData(outlines.ringHole, origin, p));
    if (style == 7)
        *pupil = circleElement(origin.x() + 5.5 * p, origin.y() + 5.5 * p, 1.75 * p);
    else
        *pupil = pathElement(localPathData(outlines.pupil, origin, p));
}

} // namespace

void appendSvgNumber(QByteArray& out, double value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    out.append(buffer, qsizetype(result.ptr - buffer));
}

void appendSvg(QByteArray& out, const char* pattern, std::initializer_list<SvgArg> args)
{
    const SvgArg* next = args.begin();
    const auto take = [&]() -> const SvgArg* { return next == args.end() ? nullptr : next++; };
    for (const char* c = pattern; *c; ++c) {
        if (*c != '%') {
            out.append(*c);
            continue;
        }
        const char kind = c[1];
        if (kind == '%') {
            out.append('%');
            ++c;
        } else if (kind == 'f') {
            ++c;
            if (const SvgArg* a = take())
                appendSvgNumber(out, a->kind == SvgArg::Kind::Integer ? double(a->integer) : a->number);
        } else if (kind == 'i' || (kind == 'l' && c[2] == 'i')) {
            c += kind == 'l' ? 2 : 1;
            if (const SvgArg* a = take())
                appendInteger(out, a->kind == SvgArg::Kind::Number ? (long long)(a->number) : a->integer);
        } else if (kind == '@') {
            ++c;
            if (const SvgArg* a = take())
                out.append(a->text);
        } else {
            out.append('%');
        }
    }
}

QByteArray svgText(const char* pattern, std::initializer_list<SvgArg> args)
{
    QByteArray out;
    appendSvg(out, pattern, args);
    return out;
}

QByteArray drawSVGPointWithSize(QSizeF size, QPointF point, float radius, std::uint8_t roundness)
{
    const double x = point.x(), y = point.y(), w = size.width(), h = size.height();
    const float r = float(std::min(w, h)) * radius;
    const float q = r / 2;
    QByteArray d("d=\"");
    if (roundness & TopLeftCorner)
        appendSvg(d, "M%f,%f", {x + r, y});
    else
        appendSvg(d, "M%f,%f", {x, y});
    appendSvg(d, " L%f,%f", {x + w - r, y});
    if (roundness & TopRightCorner)
        appendSvg(d, " C%f,%f,%f,%f,%f,%f", {x + w - q, y, x + w, y + q, x + w, y + r});
    else
        appendSvg(d, " L%f,%f", {x + w, y});
    appendSvg(d, " L%f,%f", {x + w, y + h - r});
    if (roundness & BottomRightCorner)
        appendSvg(d, " C%f,%f,%f,%f,%f,%f", {x + w, y + h - q, x + w - q, y + h, x + w - r, y + h});
    else
        appendSvg(d, " L%f,%f", {x + w, y + h});
    appendSvg(d, " L%f,%f", {x + r, y + h});
    if (roundness & BottomLeftCorner)
        appendSvg(d, " C%f,%f,%f,%f,%f,%f", {x + q, y + h, x, y + h - q, x, y + h - r});
    else
        appendSvg(d, " L%f,%f", {x, y + h});
    appendSvg(d, " L%f,%f", {x, y + r});
    if (roundness & TopLeftCorner)
        appendSvg(d, " C%f,%f,%f,%f,%f,%f", {x, y + q, x + q, y, x + r, y});
    else
        appendSvg(d, " L%f,%f", {x, y});
    d.append('"');
    return d;
}

QByteArray drawSVGPointWithSize(QSizeF size, QPointF point, float radius, std::uint8_t roundness, int rotation,
                                QPointF aroundPoint)
{
    QByteArray d = drawSVGPointWithSize(size, point, radius, roundness);
    if (rotation > 0)
        appendSvg(d, R"~( transform="rotate(%i %f %f)")~",
                  {rotation, point.x() + aroundPoint.x() * size.width(), point.y() + aroundPoint.y() * size.height()});
    return d;
}

std::vector<QByteArray> svgModuleShapes(const DrawGeometry& g, const std::uint8_t* bytes, RandomSource& random)
{
    std::vector<QByteArray> out;
    if (!bytes || g.width <= 0)
        return out;
    const ModuleMask mask(bytes, g.width);
    const int w = g.width;
    std::vector<bool> visited(std::size_t(w) * std::size_t(w), false);
    for (int row = 0; row < w; ++row) {
        for (int column = 0; column < w; ++column) {
            if (g.controlPointsStyle != 0 && g.inFinderArea(row, column))
                continue;
            const std::size_t index = std::size_t(row) * std::size_t(w) + std::size_t(column);
            if (visited[index])
                continue;
            visited[index] = true;
            if (!mask.dark(row, column)) {
                if (g.pixelStyle == 5 && g.pointRadius > 0)
                    filletShapes(out, g, mask, row, column);
                continue;
            }
            if (g.pixelStyle == 12 || g.pixelStyle == 13)
                diagonalRun(out, g, mask, visited, row, column);
            else
                darkModuleShapes(out, g, mask, row, column, random);
        }
    }
    return out;
}

std::vector<SvgClipShape> drawControlPointsStyleSVG(const DrawGeometry& g, std::int32_t colorType)
{
    std::vector<SvgClipShape> out;
    const int style = g.controlPointsStyle;
    const double p = g.pixelResolution;
    const double far = double(g.width - 7) * p;
    const QPointF origins[3] = {QPointF(0, 0), QPointF(0, far), QPointF(far, 0)};
    const bool pupils = g.pixelStyle != 3;

    if (style >= 1 && style <= 9) {
        // Rings take the ids 1 to 3 and pupils 4 to 6, written finder by finder.
        for (int finder = 1; finder <= 3; ++finder) {
            QByteArray ring, pupil;
            finderShapes(style, finder, origins[finder - 1], p, &ring, &pupil);
            out.push_back({finder, ring});
            if (pupils)
                out.push_back({finder + 3, pupil});
        }
        return out;
    }

    // Empty placeholders for every id the document shows: three for style 0 with eye colours, as many
    // as the finder shapes would take for a style without shapes.
    int count = 0;
    if (style == 0)
        count = colorType >= 1 && colorType <= 3 ? 3 : 0;
    else
        count = pupils ? 6 : 3;
    for (int k = 0; k < count; ++k) {
        const QPointF o = origins[k % 3];
        out.push_back({k + 1,
                       svgText(R"~(<rect x="%f" y="%f" width="%f" height="%f" fill="#000" rx="%f" />)~"
                               "\n",
                               {o.x() + 4 * p, o.y() + 4 * p, 0.0, 0.0, double(g.pointRadius)})});
    }
    return out;
}

QByteArray svgClipPath(int id, const QByteArray& shape)
{
    QByteArray out = svgText(R"~(<clipPath id="qr_code_part_%i">)~", {id});
    out.append(shape);
    out.append("</clipPath>");
    return out;
}

} // namespace wux
