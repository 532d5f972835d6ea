/*
 * Writes a QR code as one SVG document by appending text to a single byte array, so the order of
 * the calls is the painting order. svgQRDocument leads: it puts gradients, shadow filters and a
 * group with the fill, pattern and eye colours into the definitions, paints the background, then
 * shows that group through one numbered clip shape after another. Seasonal pictures and the logo
 * are elements of their own. The remaining functions turn angles, sizes and a logo's SVG text into
 * values to insert.
 */
#include "SvgWriter.h"

#include "ControlPoints.h"
#include "LogoPlacement.h"
#include "ShadowEffect.h"
#include "SvgShapes.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace wux {

namespace {

constexpr double kDegrees = 0.017453292519943295;

std::vector<QRPoint> pointsOf(const ControlPoints* points)
{
    if (!points || !points->points())
        return {};
    return {points->points(), points->points() + points->pointCount()};
}

QByteArray hex(const Color& color)
{
    return color.toHexString().toLatin1();
}

// In C++ the remainder keeps the sign of the dividend, so 360 is added and the remainder taken
// again: -90 stays -90, then becomes 270. The result lies in 0 to 359.
int normalizedAngle(std::int32_t angle)
{
    return int(((std::int64_t(angle) % 360) + 360) % 360);
}

// Styles outside 0 to 5 are drawn as a linear gradient, as the raster fill draws them.
std::int32_t knownStyle(std::int32_t style)
{
    return style >= 0 && style <= 5 ? style : 1;
}

void appendStops(QByteArray& out, std::initializer_list<std::pair<const char*, QByteArray>> stops)
{
    for (const auto& [offset, color] : stops)
        appendSvg(out,
                  R"~(<stop offset="%@" stop-color="%@" />)~"
                  "\n",
                  {QByteArray(offset), color});
}

void appendGradient(QByteArray& out, const SvgFill& fill, const char* id)
{
    const std::int32_t style = knownStyle(fill.style);
    const QByteArray c1 = hex(fill.color1);
    const QByteArray c2 = hex(fill.color2);
    if (style == 0)
        return;
    // Half the diagonal of a unit square is about 0.7071, so a radius of 70.71% brings the second
    // colour out to the corners.
    if (style == 2) {
        appendSvg(out,
                  R"~(<radialGradient cx="50%%" cy="50%%" fx="50%%" fy="50%%" r="70.71%%" id="%@" >)~"
                  "\n",
                  {QByteArray(id)});
        appendStops(out, {{"0%", c1}, {"100%", c2}});
        out.append("</radialGradient>\n");
        return;
    }
    const std::array<int, 4> v = svgGradientVector(fill.angle);
    const QByteArray vector = svgText(R"~( x1="%i%%" y1="%i%%" x2="%i%%" y2="%i%%")~", {v[0], v[1], v[2], v[3]});
    appendSvg(out,
              R"~(<linearGradient id="%@" spreadMethod="pad" %@>)~"
              "\n",
              {QByteArray(id), vector});
    // Styles 4 and 5 get the first colour at both ends, a flat base on which appendPatternRects
    // lays the second colour. Style 3 reaches the second colour in the middle and runs back.
    if (style == 1)
        appendStops(out, {{"0%", c1}, {"100%", c2}});
    else if (style == 3)
        appendStops(out, {{"0%", c1}, {"50%", c2}, {"100%", c1}});
    else
        appendStops(out, {{"0%", c1}, {"100%", c1}});
    out.append("</linearGradient>\n");
}

void appendPatternRects(QByteArray& out, const DrawGeometry& g, const SvgFill& fill)
{
    const std::int32_t style = knownStyle(fill.style);
    if (style != 4 && style != 5)
        return;
    const double R = g.imageResolution;
    const int half = g.imageResolution / 2;
    const int angle = normalizedAngle(fill.angle);
    const QByteArray color = hex(fill.color2);
    const auto rect = [&](double x, double y, double width, double height) {
        appendSvg(out,
                  R"~(<rect fill="%@" x="%f" y="%f" width="%f" height="%f" transform="rotate(%i %i %i)")~"
                  R"~( clip-path="url(#cut-off-bleeding)" />)~"
                  "\n",
                  {color, x, y, width, height, angle, half, half});
    };
    const double pr = g.pixelResolution;
    if (style == 4) {
        // A band centred on the picture. With R = 1000, pr = 40 and a border of 20 it starts at x
        // = 340 and is 320 wide, so its middle is 500, and it runs from y = -250 to 1250. Its half
        // length of 0.75 R exceeds the 0.707 R from centre to corner, so the band is long enough
        // at any angle.
        rect(8 * pr + g.border, (R - 1.5 * R) / 2, R - 16 * pr - 2 * double(g.border), 1.5 * R);
    } else {
        // Two squares touching at the centre take opposite quarters: with R = 1000 they span 500
        // to 2000 and -1000 to 500 in both directions before the turn.
        rect(R / 2, R / 2, 1.5 * R, 1.5 * R);
        rect(half - 1.5 * R, half - 1.5 * R, 1.5 * R, 1.5 * R);
    }
}

void appendFillRect(QByteArray& out, const SvgFill& fill, const char* gradientId, double side)
{
    // This test has to agree with appendGradient, which writes no gradient for style 0, so that
    // the rectangle does not name an id that is not there.
    if (knownStyle(fill.style) == 0)
        appendSvg(out,
                  R"~(<rect fill="%@" x="0" y="0" width="%f" height="%f" />)~"
                  "\n",
                  {hex(fill.color1), side, side});
    else
        appendSvg(out,
                  R"~(<rect fill="url(#%@)" x="0" y="0" width="%f" height="%f" />)~"
                  "\n",
                  {QByteArray(gradientId), side, side});
}

// Must hold before appendOuterShadow or appendInnerShadow is called, as both read the optional
// colour without asking whether it is there.
bool shadowIsWritten(const SvgShadow& shadow)
{
    return shadow.isOn && shadow.color.has_value();
}

// Both filters take the raster's blur and blend in sRGB as the raster does, so a shadow keeps its
// colour and depth.
void appendOuterShadow(QByteArray& out, const SvgShadow& shadow, float pr)
{
    const QPointF offset = svgShadowOffset(shadow.size, shadow.angle, pr);
    const Color& c = *shadow.color;
    out.append("\t<filter id=\"outerShadow\" color-interpolation-filters=\"sRGB\">\n");
    // The colour matrix takes only the alpha; it reads the whole graphic because librsvg keeps a
    // matrix over the alpha alone colourless.
    appendSvg(out, "\t\t<feOffset result=\"outerShadowOffset\" in=\"SourceGraphic\" dx=\"%f\" dy=\"%f\" />\n",
              {offset.x(), offset.y()});
    // The first three rows set red, green and blue to the shadow colour times the source alpha and
    // the last keeps the alpha, so the graphic's own colours drop out. An opaque pixel takes the
    // shadow colour unchanged.
    appendSvg(out,
              "\t\t<feColorMatrix type=\"matrix\" values=\"0 0 0 %f 0   0 0 0 %f 0     0 0 0 %f 0     0 0 0 1 0\"/>\n",
              {c.red(), c.green(), c.blue()});
    // A filter step without an in attribute takes the result of the step before it, so this blurs
    // the tinted, shifted copy.
    appendSvg(out, "\t\t<feGaussianBlur stdDeviation=\"%f\"  result=\"outerShadow\"/>\n",
              {shadowSigma(outerShadowBlurRadius(pr))});
    // Merge nodes stack in written order, so the graphic has to come last to lie on its shadow.
    out.append("\t\t<feMerge>\n"
               "\t\t\t<feMergeNode in=\"outerShadow\"/>\n"
               "\t\t\t<feMergeNode in=\"SourceGraphic\"/>\n"
               "\t\t</feMerge>\n"
               "\t</filter>\n");
}

void appendInnerShadow(QByteArray& out, const SvgShadow& shadow, float pr)
{
    const QPointF offset = svgShadowOffset(shadow.size, shadow.angle, pr);
    out.append("\t<filter id=\"innerShadow\" color-interpolation-filters=\"sRGB\">\n");
    appendSvg(out, "\t\t<feOffset dx=\"%f\" dy=\"%f\" />\n", {offset.x(), offset.y()});
    appendSvg(out, "\t\t<feGaussianBlur stdDeviation='%f' result='offset-blur' />\n",
              {shadowSigma(innerShadowBlurRadius(pr))});
    // Keeps the source where the shifted, blurred copy does not cover it: a solid pixel with 0.25
    // of the copy over it keeps 0.75. That leaves a rim inside the shape, which takes the flood
    // colour and is laid over the graphic.
    out.append("\t\t<feComposite operator=\"out\" in=\"SourceGraphic\" in2=\"offset-blur\" result=\"inverse\" />\n");
    appendSvg(out, "\t\t<feFlood flood-color=\"%@\" flood-opacity=\"1.0\" result=\"color\" />\n", {hex(*shadow.color)});
    out.append("\t\t<feComposite operator=\"in\" in=\"color\" in2=\"inverse\" result=\"shadow\" />\n"
               "\t\t<feComposite operator=\"over\" in=\"shadow\" in2=\"SourceGraphic\"/>\n"
               "\t</filter>\n");
}

// The rectangles join the foreground group after its fill, so they hide the fill beneath them and
// show only through the clip shapes. Eye colour types outside 1 to 3 add nothing.
void appendEyeColors(QByteArray& out, const SvgDrawing& d)
{
    const SvgEyeColors& eyes = d.eyeColors;
    if (eyes.colorType < 1 || eyes.colorType > 3)
        return;
    const DrawGeometry& g = d.geometry;
    const double pr = g.pixelResolution;
    const double border = g.border;
    const auto rect = [&](const Color& color, double x, double y, double width, double height) {
        appendSvg(out,
                  R"~(<rect fill="%@" x="%f" y="%f" width="%f" height="%f" />)~"
                  "\n",
                  {hex(color), x, y, width, height});
    };
    const std::vector<QRPoint> finders = pointsOf(d.mainControlPoints);
    for (std::size_t index = 0; index < finders.size(); ++index) {
        const double x = finders[index].x;
        const double y = finders[index].y;
        // The reference points come top-left, bottom-left, top-right.
        const Color* color = &eyes.primary;
        if (eyes.colorType == 3 && index == 1)
            color = &eyes.third;
        else if (eyes.colorType == 3 && index == 2)
            color = &eyes.second;
        // Corner of a square of 8 modules around the finder. With a border of 2 modules and a
        // point at (2, 4), for example, X and Y are both 1.5 modules; the square then ends at 9.5
        // and leaves half a module around a finder spanning 2 to 9.
        const double X = x * pr + 0.75 * border - 2 * pr;
        const double Y = y * pr + 0.75 * border - 4 * pr;
        // Area 0 covers the pupil, 1 the whole finder and 2 the ring; another value colours no
        // finder.
        switch (eyes.areaType) {
        case 0:
            rect(*color, x * pr + 0.75 * border, y * pr - 0.5 * pr, 4 * pr, 4 * pr);
            break;
        case 1:
            rect(*color, X, Y, 8 * pr, 8 * pr);
            break;
        // Four bars along the edges of the square, overlapping at the corners. Each is 2.25
        // modules thick (5.75 + 2.25 = 8), which leaves 3.5 modules in the middle, so a pupil of 3
        // modules keeps the foreground colour.
        case 2:
            rect(*color, X, Y, 8 * pr, 2.25 * pr);
            rect(*color, X, Y, 2.25 * pr, 8 * pr);
            rect(*color, X, Y + 5.75 * pr, 8 * pr, 2.25 * pr);
            rect(*color, X + 5.75 * pr, Y, 2.25 * pr, 8 * pr);
            break;
        default:
            break;
        }
    }
    // Type 2 also colours the small control points, one module each, widened by a pixel on all
    // sides.
    if (eyes.colorType == 2) {
        for (const QRPoint& centre : pointsOf(d.smallControlPoints))
            rect(eyes.primary, centre.x * pr + border - 1, centre.y * pr + border - 1, pr + 2, pr + 2);
    }
}

QByteArray pngBase64(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return png.toBase64();
}

void insertLogoSVG(QByteArray& out, const SvgDrawing& d)
{
    const SvgLogo& logo = d.logo;
    if (logo.image.isNull())
        return;
    QSizeF rootSize;
    // Empty without a document or when its text cannot be copied; the logo is then embedded as a
    // PNG instead of vector markup. The size may have been filled in even so, which is why it is
    // passed on only with a root.
    const QByteArray root =
        logo.document.isNull() ? QByteArray() : svgRootElementText(logo.document.xmlData(), &rootSize);
    const std::optional<SvgLogoFrame> frame =
        svgLogoFrame(d.geometry, logo.image, root.isEmpty() ? std::nullopt : std::optional<QSizeF>(rootSize),
                     logo.layout, logo.sizePercent);
    if (!frame)
        return;
    const QRectF& r = frame->rect;
    if (!root.isEmpty()) {
        // The root keeps its own units, so the group scales it: a logo 50 wide in a rectangle 200
        // wide is scaled by 4. svgLogoFrame keeps the natural size at 0.001 or more, so the
        // divisor is not zero.
        appendSvg(
            out,
            R"~(<g id="logo" transform="translate(%f,%f) scale(%f,%f)">)~"
            "\n",
            {r.left(), r.top(), r.width() / frame->naturalSize.width(), r.height() / frame->naturalSize.height()});
        appendSvg(out, "%@\n", {root});
        out.append("</g>\n");
        return;
    }
    const QByteArray data = pngBase64(logo.image);
    if (data.isEmpty())
        return;
    out.append("<g id=\"logo\">\n");
    appendSvg(out,
              R"~(<image xlink:href="data:image/png;base64,%@" x="%f" y="%f" width="%f" height="%f" />)~"
              "\n",
              {data, r.left(), r.top(), r.width(), r.height()});
    out.append("</g>\n");
}

QString heartName(std::uint32_t pick)
{
    return QStringLiteral("heart_%1.png").arg(pick + 1);
}

// Pick 7 gives 7 / 3 + 1 = 3 and 7 % 3 + 1 = 2, so egg_3_2.png; picks 0 to 8 cover three groups of
// three.
QString eggName(std::uint32_t pick)
{
    return QStringLiteral("egg_%1_%2.png").arg(pick / 3 + 1).arg(pick % 3 + 1);
}

void insertImagesSVG(QByteArray& out, const SvgDrawing& d, std::uint32_t seed, const SeasonalDataLoader& load)
{
    const DrawGeometry& g = d.geometry;
    const bool hearts = g.pixelStyle == 3;
    if ((!hearts && g.pixelStyle != 4) || !load)
        return;
    // A source apart from the one for the module shapes. One number is drawn per picture, row by
    // row and then for the finders, so another loop order or an extra draw changes the pictures
    // that follow.
    DefaultRandomSource random(seed);
    QHash<QString, QByteArray> cache;
    const auto image = [&](const QString& name, double x, double y, double width, double height) {
        // A file is loaded and encoded once per document. A failed load is kept as an empty entry,
        // so it is not tried again and its pictures are left out, while the random draws go on as
        // before.
        auto found = cache.find(name);
        if (found == cache.end())
            found = cache.insert(name, load(name).toBase64());
        if (found->isEmpty())
            return;
        appendSvg(out,
                  R"~(<image xlink:href="data:image/png;base64,%@" x="%f" y="%f" width="%f" height="%f" >)~"
                  "\n</image>\n",
                  {*found, x, y, width, height});
    };
    const double pr = g.pixelResolution;
    const double border = g.border;
    const int w = g.width;
    for (int row = 0; row < w; ++row) {
        for (int column = 0; column < w; ++column) {
            if (d.mask[std::size_t(row) * std::size_t(w) + std::size_t(column)] != 16)
                continue;
            // Pictures start a pixel early and are two pixels larger than the module. An egg is
            // also 9/7 as high as wide and moved up by pr / 7: with pr = 14 it is 16 wide, about
            // 20.6 high and starts 2 pixels higher.
            const double x = column * pr + border - 1;
            const double y = row * pr + border - 1;
            if (hearts)
                image(heartName(random.uniform(4)), x, y, pr + 2, pr + 2);
            else
                image(eggName(random.uniform(9)), x, y - pr / 7, pr + 2, (pr + 2) * 9 / 7);
        }
    }
    if (hearts) {
        for (const QRPoint& p : pointsOf(d.mainControlPoints))
            image(heartName(random.uniform(4)), p.x * pr + border - 5, p.y * pr + border - 2 * pr - 5, 3 * pr + 10,
                  3 * pr + 12);
    }
}

// No layout is in both this list and that of logoOverCode, so a logo is written at most once; a
// layout in neither writes none.
bool logoUnderCode(std::int32_t layout)
{
    return layout == 1 || layout == 2 || layout == 4;
}

bool logoOverCode(std::int32_t layout)
{
    return layout == 0 || layout == 3;
}

} // namespace

// A resource that cannot be opened gives empty data, which insertImagesSVG takes as no picture.
QByteArray loadSeasonalPngData(const QString& name)
{
    QFile file(QStringLiteral(":/seasonal/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// For angle 45 the direction is 135 degrees: cosine -0.707 and sine 0.707 are cut to -70 and 70,
// then scaled to -100 and 100, and {100, 0, 0, 100} runs from the top right to the bottom left.
// Angle 0 gives {0, 0, 0, 100}, straight down.
std::array<int, 4> svgGradientVector(std::int32_t angle)
{
    const float theta = float(double(normalizedAngle(std::int64_t(angle) + 90)) * kDegrees);
    const float s = std::sin(theta);
    const float c = std::cos(theta);
    const int ex = int(c * 100.0f);
    const int ey = int(s * 100.0f);
    const int m = std::max(std::abs(ex), std::abs(ey));
    // Stretches the longer component to 100 so that the line crosses the whole box. The larger of
    // sine and cosine is at least 0.707, so m is at least 70 and not zero.
    const float g = 100.0f / float(m);
    const int h = int(float(ex) * g);
    const int l = int(float(ey) * g);
    // A negative component starts at 100 and runs back, which keeps both ends within 0 to 100.
    const int x1 = h < 0 ? 100 : 0;
    const int y1 = l < 0 ? 100 : 0;
    return {x1, y1, x1 + h, y1 + l};
}

// Adding 270 makes angle 0 point up in the y-down document and 90 point right, matching
// designShadow in its y-up frame. Size 5 with 20 pixels a module gives a distance of 10: (0, -10)
// for angle 0 and (10, 0) for angle 90.
QPointF svgShadowOffset(float size, std::int32_t angle, float pixelResolution)
{
    const double phi = double(normalizedAngle(std::int64_t(angle) + 270)) * kDegrees;
    const double d = double(size) / 10.0 * double(pixelResolution);
    return {double(float(d * std::cos(phi))), double(float(d * std::sin(phi)))};
}

std::optional<SvgLogoFrame> svgLogoFrame(const DrawGeometry& g, const QImage& image, std::optional<QSizeF> rootSize,
                                         std::int32_t layout, std::int32_t sizePercent)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return std::nullopt;
    double W = image.width();
    double H = image.height();
    if (rootSize) {
        W = rootSize->width();
        H = rootSize->height();
        // Two sizes near zero mean that the root states none, as when leadingNumber finds no
        // number; the logo is then taken as a square of the picture's resolution. If just one is
        // missing, that side comes from the image.
        if (std::abs(W) < 0.001 && std::abs(H) < 0.001)
            W = H = g.imageResolution;
        // A negative or unreadable size is no size.
        if (!(W >= 0.001))
            W = image.width();
        if (!(H >= 0.001))
            H = image.height();
    }
    // Fitted as the raster fits it, so that a logo covering the whole image covers it here too.
    const QSizeF size = logoSize(g, QSizeF(W, H), layout, sizePercent);
    const double width = size.width();
    const double height = size.height();
    // The negated comparisons turn away a NaN as well as zero and negative sizes.
    if (!(width > 0) || !(height > 0))
        return std::nullopt;
    const float side = 2 * g.border + float(g.width) * g.pixelResolution;
    const float left = (side - float(width)) / 2;
    const float top = (side - float(height)) / 2;
    return SvgLogoFrame {QRectF(left, top, width, height), QSizeF(W, H)};
}

// Reads the number at the start and ignores what follows, so "120px" gives 120 and "50%" gives 50.
// Empty, unreadable, out-of-range and infinite values give 0, which svgLogoFrame takes as no size.
double leadingNumber(const QString& text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    // std::from_chars does not accept a leading plus sign.
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    return result.ec == std::errc() && std::isfinite(value) ? value : 0;
}

// Copies the root element token by token, dropping what stands before and after it. The result is
// empty for a root other than svg, a parse error or a text that ends too early. rootSize is set as
// soon as the root is met, so it counts only together with a text that is not empty.
QByteArray svgRootElementText(const QByteArray& xml, QSizeF* rootSize)
{
    QXmlStreamReader reader(xml);
    QByteArray out;
    QXmlStreamWriter writer(&out);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (depth == 0) {
                if (reader.name() != u"svg")
                    return {};
                if (rootSize) {
                    const QXmlStreamAttributes attributes = reader.attributes();
                    *rootSize = QSizeF(leadingNumber(attributes.value(QStringLiteral("width")).toString()),
                                       leadingNumber(attributes.value(QStringLiteral("height")).toString()));
                }
            }
            ++depth;
            // Names are copied as written, so the default namespace keeps its form.
            writer.writeStartElement(reader.qualifiedName().toString());
            // The reader reports namespace declarations apart from the attributes; without this
            // loop the copy would lose them and its prefixes would be unbound.
            for (const QXmlStreamNamespaceDeclaration& ns : reader.namespaceDeclarations()) {
                const QString prefix = ns.prefix().toString();
                writer.writeAttribute(prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix,
                                      ns.namespaceUri().toString());
            }
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                if (!attribute.isDefault())
                    writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
            }
        } else if (token == QXmlStreamReader::EndElement) {
            writer.writeEndElement();
            // Stops at the end of the root, so what follows is not read and cannot make the copy
            // fail.
            if (--depth == 0)
                break;
        } else if (depth > 0 &&
                   (token == QXmlStreamReader::Characters || token == QXmlStreamReader::Comment ||
                    token == QXmlStreamReader::ProcessingInstruction)) {
            writer.writeCurrentToken(reader);
        }
        // The prolog, the document type and unresolved entity references are left out.
    }
    if (reader.hasError() || depth != 0 || out.isEmpty())
        return {};
    // A text the reader took apart oddly (a declared encoding that decodes into broken names or
    // namespaces) can copy into something that is no XML; such a logo goes in as its image.
    QXmlStreamReader check(out);
    while (!check.atEnd())
        check.readNext();
    if (check.hasError())
        return {};
    return out;
}

// The result is empty without a mask or with a width or module size that is not positive. The
// random source serves the module shapes and the seed the seasonal pictures, so neither choice
// disturbs the other.
QByteArray svgQRDocument(const SvgDrawing& d, bool transparent, RandomSource& random, std::uint32_t seasonalSeed,
                         const SeasonalDataLoader& load)
{
    const DrawGeometry& g = d.geometry;
    if (!d.mask || g.width <= 0 || !(g.pixelResolution > 0))
        return {};
    const double side = double(2 * g.border + float(g.width) * g.pixelResolution);
    const bool outerShadow = shadowIsWritten(d.outerShadow);
    const bool innerShadow = shadowIsWritten(d.innerShadow);

    QByteArray out;
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n");
    out.append(
        "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n");
    appendSvg(out,
              R"~(<svg width="%f" height="%f" version="1.1" xmlns="http://www.w3.org/2000/svg")~"
              R"~( xmlns:xlink="http://www.w3.org/1999/xlink">)~"
              "\n",
              {side, side});
    out.append("<defs>\n");
    appendGradient(out, d.background, "backgroundColor");
    appendGradient(out, d.foreground, "foregroundColor");
    const auto patterned = [](const SvgFill& f) { return knownStyle(f.style) == 4 || knownStyle(f.style) == 5; };
    if (patterned(d.background) || patterned(d.foreground)) {
        out.append("<clipPath id=\"cut-off-bleeding\">\n");
        appendSvg(out,
                  R"~(<rect x="0" y="0" width="%f" height="%f" />)~"
                  "\n",
                  {side, side});
        out.append("</clipPath>\n");
    }
    if (outerShadow)
        appendOuterShadow(out, d.outerShadow, g.pixelResolution);
    if (innerShadow)
        appendInnerShadow(out, d.innerShadow, g.pixelResolution);
    // Inside the definitions the group is not painted by itself; the use elements below bring it
    // in. Fill, pattern and eye colours must keep this order, since later ones cover earlier ones.
    out.append("<g id=\"foreground\">\n");
    appendFillRect(out, d.foreground, "foregroundColor", side);
    appendPatternRects(out, g, d.foreground);
    appendEyeColors(out, d);
    out.append("</g>\n</defs>\n");

    if (!transparent) {
        appendFillRect(out, d.background, "backgroundColor", side);
        appendPatternRects(out, g, d.background);
    }
    if (logoUnderCode(d.logo.layout))
        insertLogoSVG(out, d);
    // The outer group encloses the inner one, so the outer filter works on modules that already
    // have their inner shadow. The background and a logo under the code stay outside both and cast
    // none.
    if (outerShadow)
        out.append("<g id=\"vonkajsiTien\" filter=\"url(#outerShadow)\">\n");
    if (innerShadow)
        out.append("<g id=\"vnutornyTien\" filter=\"url(#innerShadow)\">\n");
    out.append("<g id=\"cely_qr_kod\">\n");

    const std::vector<SvgClipShape> finders = drawControlPointsStyleSVG(g, d.eyeColors.colorType);
    // The modules take the id after the finders: 7 after six shapes, 1 when there are none.
    // Without modules it is not raised, so the loop below refers only to clip paths that were
    // written.
    int id = int(finders.size());
    if (const QByteArray modules = svgModuleShape(g, d.mask, random); !modules.isEmpty())
        out.append(svgClipPath(++id, modules));
    for (const SvgClipShape& finder : finders)
        out.append(svgClipPath(finder.id, finder.shape));
    for (int n = 1; n <= id; ++n)
        appendSvg(out, "<g clip-path=\"url(#qr_code_part_%i)\">\n<use xlink:href=\"#foreground\" />\n</g>\n", {n});

    // The closing tags are all alike, so their number has to match the groups opened above, not
    // their order.
    if (outerShadow)
        out.append("</g>\n");
    if (innerShadow)
        out.append("</g>\n");
    out.append("</g>\n");
    // Written after the groups are closed, so the pictures get neither a clip path nor a shadow,
    // and a logo over the code covers them.
    insertImagesSVG(out, d, seasonalSeed, load);
    if (logoOverCode(d.logo.layout))
        insertLogoSVG(out, d);
    out.append("</svg>\n");
    return out;
}

} // namespace wux
