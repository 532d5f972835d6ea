/*
 * Turns QR module and finder shapes into SVG markup in a y-down frame. Geometry comes either from
 * outline strings in a finder's local units, which localPathData scales and shifts, or from raster
 * painter paths, which svgPathData maps through a transform that flips y. Both routes end in shape
 * elements that svgClipPath wraps under numbered ids. The text is put together by appendSvg and
 * its number writers, and nothing is kept between calls; only the random source handed to
 * svgModuleShape may move on.
 */
#include "SvgShapes.h"

#include "FinderShapes.h"
#include "ModuleShapes.h"

#include <QPainterPath>
#include <QTransform>

#include <charconv>

namespace wux {

namespace {

void appendInteger(QByteArray& out, long long value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, qsizetype(result.ptr - buffer));
}

// --- Finder shapes --------------------------------------------------------------------------------

// Writes outline data given in a finder's local units ("M 9,7 L 9,4 C 9,0.5 10.5,2 7,2 Z") at its
// place: each point (u, v) becomes (X + u·p, Y + v·p).
QByteArray localPathData(const char* outline, QPointF origin, double p)
{
    QByteArray out;
    const QList<QByteArray> tokens = QByteArray(outline).split(' ');
    // Set after a command letter so that its first point follows without a space, while later
    // points get one. With origin (0, 0) and p = 10, "M 9,7 L 9,4" becomes "M90.000000,70.000000
    // L90.000000,40.000000".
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

// In each set below the hole runs in the opposite direction to the outer outline. The two are
// written as one path and filled by the non-zero rule, so a hole turned the same way would fill up
// solid.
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

// The outlines of finder styles 1, 2, 3, 6 and 7, the same shapes as the raster's written in the
// y-down frame; finder is 1 top-left, 2 bottom-left, 3 top-right.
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
    // One corner of each finder stays square, the one facing the middle of the symbol: (9,9) for
    // top-left, (9,2) for bottom-left and (2,9) for top-right.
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
    case 6:
        return {"M 7.35,9.1 L 9.1,7.35 L 9.1,3.65 L 7.35,1.9 L 3.65,1.9 L 1.9,3.65 L 1.9,7.35 L 3.65,9.1 L 7.35,9.1 Z",
                "M 6.85,8.1 L 4.15,8.1 L 2.9,6.85 L 2.9,4.15 L 4.15,2.9 L 6.85,2.9 L 8.1,4.15 L 8.1,6.85 L 6.85,8.1 Z",
                "M 6.35,7.1 L 7.1,6.35 L 7.1,4.65 L 6.35,3.9 L 4.65,3.9 L 3.9,4.65 L 3.9,6.35 L 4.65,7.1 L 6.35,7.1 Z"};
    default: // 2 and 7
        return kRoundedRing;
    }
}

// The elements serve as clip shapes, where the outline counts and the black fill does not show. No
// fill rule is written, so SVG's default non-zero rule applies.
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

// Has to agree with the cases of finderOutlines: a style added here without a case there would get
// the rounded ring.
bool hasOwnRing(int style)
{
    return style == 1 || style == 2 || style == 3 || style == 6 || style == 7;
}

// The style 2 pupil of the own outlines is rounder than the raster's.
bool hasOwnPupil(int style)
{
    return style == 1 || style == 3 || style == 6;
}

// The ring of a raster finder style: the gap runs the other way, so it stays open under the
// non-zero rule.
QPainterPath rasterRing(int style, int rasterFinder)
{
    // An empty path means the style has no ring path of its own, so the ring is put together from
    // two levels.
    QPainterPath ring = finderRingPath(style, 1, QPointF(0, 0));
    if (ring.isEmpty()) {
        ring = finderLevelPath(style, FinderRingLevel, rasterFinder, 1, QPointF(0, 0));
        ring.addPath(finderLevelPath(style, FinderGapLevel, rasterFinder, 1, QPointF(0, 0)).toReversed());
    }
    return ring;
}

// Ring and pupil of finder k (1 top-left, 2 bottom-left, 3 top-right).
void finderShapes(int style, int finder, QPointF origin, double p, QByteArray* ring, QByteArray* pupil)
{
    const int rasterFinder = finder == 1 ? TopLeftFinder : finder == 2 ? BottomLeftFinder : TopRightFinder;
    // A raster outline (y up, one unit per module, the finder spanning 2 to 9) in the finder's
    // y-down frame: (u, v) becomes (X + u·p, Y + (11 − v)·p).
    const QTransform place(p, 0, 0, -p, origin.x(), origin.y() + 11 * p);
    // Looked up for all styles, but a style without its own outlines gets the rounded default, so
    // the result may be used only behind hasOwnRing and hasOwnPupil.
    const FinderOutlines outlines = finderOutlines(style, finder);
    if (hasOwnRing(style))
        *ring = pathElement(localPathData(outlines.ringOuter, origin, p) + ' ' +
                            localPathData(outlines.ringHole, origin, p));
    else
        *ring = pathElement(svgPathData(rasterRing(style, rasterFinder), place));
    if (hasOwnPupil(style))
        *pupil = pathElement(localPathData(outlines.pupil, origin, p));
    else if (style == 7) // the raster's circle of radius 1.75
        *pupil = circleElement(origin.x() + 5.5 * p, origin.y() + 5.5 * p, 1.75 * p);
    else if (style == 8) // the raster's rounded square of side 4 with radius 2: a circle
        *pupil = circleElement(origin.x() + 5.5 * p, origin.y() + 5.5 * p, 2 * p);
    else
        *pupil =
            pathElement(svgPathData(finderLevelPath(style, FinderPupilLevel, rasterFinder, 1, QPointF(0, 0)), place));
}

} // namespace

// The largest double has 309 digits before the point, so with sign, point and six decimals it
// takes 317 characters and fits the buffer; that is why the result code is not looked at.
void appendSvgNumber(QByteArray& out, double value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    out.append(buffer, qsizetype(result.ptr - buffer));
}

void appendSvg(QByteArray& out, const char* pattern, std::initializer_list<SvgArg> args)
{
    const SvgArg* next = args.begin();
    // Gives null once the arguments run out; a placeholder left over then writes nothing instead
    // of reading past the list.
    const auto take = [&]() -> const SvgArg* { return next == args.end() ? nullptr : next++; };
    for (const char* c = pattern; *c; ++c) {
        if (*c != '%') {
            out.append(*c);
            continue;
        }
        // Looking one ahead stays inside the string: a lone percent sign at the end sees the
        // terminating zero and falls to the last branch, which writes it as it is.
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
            // Text goes in as it is, with neither escaping nor a second look for placeholders, so
            // ready-made markup and values such as "50%" can be passed. A number given here writes
            // nothing, since its text is empty.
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

QByteArray svgPathData(const QPainterPath& path, const QTransform& place)
{
    QByteArray out;
    // About two dozen characters a point.
    out.reserve(qsizetype(path.elementCount()) * 24);
    const auto point = [&](const QPainterPath::Element& e) {
        const QPointF m = place.map(QPointF(e.x, e.y));
        appendSvgNumber(out, m.x());
        out.append(',');
        appendSvgNumber(out, m.y());
    };
    const int count = path.elementCount();
    for (int k = 0; k < count; ++k) {
        const QPainterPath::Element e = path.elementAt(k);
        if (e.type == QPainterPath::MoveToElement) {
            out.append(k == 0 ? "M" : " Z M");
            point(e);
        } else if (e.type == QPainterPath::LineToElement) {
            out.append(" L");
            point(e);
        } else if (e.type == QPainterPath::CurveToElement && k + 2 < count) {
            // A painter path stores a cubic as a CurveTo element with the first control point and
            // two data elements with the second control point and the end point. All three are
            // written here and the data elements stepped over.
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

QByteArray svgModuleShape(const DrawGeometry& g, const std::uint8_t* mask, RandomSource& random)
{
    // Pixel style 7 uses up numbers from random here, so a second call with the same source can
    // give other shapes.
    const QPainterPath shapes = moduleShapesPath(g, mask, random);
    if (shapes.isEmpty())
        return {};
    // The raster draws y upward from the bottom of the image; the document runs y downward.
    const double side = double(2 * g.border + float(g.width) * g.pixelResolution);
    // Maps y to side − y: in a picture 250 high, a point 240 above the bottom lands 10 below the
    // top. The side must equal the one svgQRDocument gives the document, or the modules shift
    // vertically.
    return pathElement(svgPathData(shapes, QTransform(1, 0, 0, -1, 0, side)));
}

std::vector<SvgClipShape> drawControlPointsStyleSVG(const DrawGeometry& g, std::int32_t colorType)
{
    std::vector<SvgClipShape> out;
    const int style = g.controlPointsStyle;
    const double p = g.pixelResolution;
    // Outlines already begin 2 units in, so this shift ends the far finder at width + 2 modules:
    // for width 21 it is 14 modules, and an outline from 2 to 9 lands on 16 to 23.
    const double far = double(g.width - 7) * p;
    const QPointF origins[3] = {QPointF(0, 0), QPointF(0, far), QPointF(far, 0)};
    // For pixel style 3 insertImagesSVG draws heart pictures at the finders in place of the
    // pupils.
    const bool pupils = g.pixelStyle != 3;

    if (style >= 1 && style <= 9) {
        // Rings take the ids 1 to 3 and pupils 4 to 6, written finder by finder.
        for (int finder = 1; finder <= 3; ++finder) {
            QByteArray ring, pupil;
            finderShapes(style, finder, origins[finder - 1], p, &ring, &pupil);
            // The written order is 1, 4, 2, 5, 3, 6, or 1, 2, 3 without pupils. Both leave no gap
            // up to the count, which svgQRDocument relies on to number the modules next.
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
    // A rectangle without width and height leaves its clip path empty, so the foreground drawn
    // through that id shows nothing.
    for (int k = 0; k < count; ++k) {
        const QPointF o = origins[k % 3];
        out.push_back({k + 1,
                       svgText(R"~(<rect x="%f" y="%f" width="%f" height="%f" fill="#000" rx="%f" />)~"
                               "\n",
                               {o.x() + 4 * p, o.y() + 4 * p, 0.0, 0.0, double(g.pointRadius)})});
    }
    return out;
}

// The id has to match the url(#qr_code_part_N) references that svgQRDocument writes.
QByteArray svgClipPath(int id, const QByteArray& shape)
{
    QByteArray out = svgText(R"~(<clipPath id="qr_code_part_%i">)~", {id});
    out.append(shape);
    out.append("</clipPath>");
    return out;
}

} // namespace wux
