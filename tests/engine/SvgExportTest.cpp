/*
 * Checks the SVG writer at three depths: single helpers that return text or frames, whole
 * documents from svgQRDocument or QRDraw, and documents rendered by librsvg and read back as QR
 * codes. A QRDraw gets a symbol and settings, exports to a temporary file, and the bytes are
 * compared with a fixture or searched for fragments. Expected coordinates include a light margin
 * of two modules, so module n starts at (n + 2) × pr and a 21-module symbol at pr 2 is 50 units
 * wide. Fragments are matched as text, so number formatting and spacing count too.
 */
#include "QRDrawTestSupport.h"
#include "SvgRenderSupport.h"
#include "engine/FinderShapes.h"
#include "engine/ModuleShapes.h"
#include "engine/QRDraw.h"
#include "engine/SvgShapes.h"
#include "engine/SvgWriter.h"
#include "support/TestSupport.h"

#include "document/Customization.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cmath>
#include <string>
#include <vector>

using namespace wux;
using namespace wux::test;

namespace {

// Returns `value` modulo the bound on every call.
class FixedRandomSource : public RandomSource
{
public:
    explicit FixedRandomSource(std::uint32_t value)
        : m_value(value)
    {
    }
    // A bound of 0 is answered apart because a remainder by zero is undefined. The value never
    // changes, so repeated calls with one bound agree and two exports of the same drawing can be
    // compared: value 20 gives 6 for bound 7 each time.
    std::uint32_t uniform(std::uint32_t bound) override { return bound == 0 ? 0 : m_value % bound; }

private:
    std::uint32_t m_value;
};

std::shared_ptr<const ControlPoints> pointsOf(const std::vector<QRPoint>& points)
{
    return ControlPoints::pointsWithQRPoints(points.data(), points.size());
}

// The finder reference points of a 21-module symbol.
std::shared_ptr<const ControlPoints> finderPoints21()
{
    // Each point is its finder's top-left module plus (2, 4): the corners (0, 0), (0, 14) and (14,
    // 0) give these three. The order is top-left, bottom-left, top-right, the order in which the
    // clip path ids below are handed out too.
    return pointsOf({{2, 4}, {2, 18}, {16, 4}});
}

// A light 21-module matrix with a handful of dark modules: an isolated one, a horizontal pair and an
// L of three.
std::vector<std::string> sparseRows()
{
    // Rows are indexed first, then columns. The dark modules stay clear of the three 7 × 7 finder
    // corners, and (10, 10) has no dark neighbour even diagonally, which the seasonal test relies
    // on when it counts isolated modules.
    std::vector<std::string> rows(21, std::string(21, '.'));
    rows[10][10] = '#';
    rows[12][8] = '#';
    rows[12][9] = '#';
    rows[14][12] = '#';
    rows[15][12] = '#';
    rows[15][13] = '#';
    return rows;
}

// Failures are recorded with ADD_FAILURE because the ASSERT macros return without a value and so
// need a void function. The caller gets an empty array and goes on, so its own checks usually fail
// as well; the first message holds the cause.
QByteArray exportToBytes(QRDraw& draw, bool transparent = false)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.svg"));
    QString error;
    if (!draw.svgQRGenerate(path, transparent, &error)) {
        ADD_FAILURE() << "export failed: " << error.toStdString();
        return {};
    }
    // The file is declared after the directory and so is closed before the directory's destructor
    // removes everything in it. The bytes must be read before the return for the same reason.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "exported file missing";
        return {};
    }
    return file.readAll();
}

// Compares with tests/fixtures/svg/<name>; with WUX_WRITE_SVG_FIXTURES set the fixture is written
// first (to be reviewed before it is kept).
void expectFixture(const QByteArray& actual, const QString& name)
{
    const QString relative = QStringLiteral("svg/") + name;
    // In this mode the fixture is replaced by the actual bytes and the comparison below then reads
    // those back, so a run with the variable set accepts the present output.
    if (qEnvironmentVariableIsSet("WUX_WRITE_SVG_FIXTURES")) {
        QDir().mkpath(QFileInfo(fixturePath(relative)).path());
        // The stream lives only in this block: its destructor closes and flushes the file before
        // the comparison below reads the fixture.
        QFile out(fixturePath(relative));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(actual);
    }
    EXPECT_EQ(actual.toStdString(), readFixture(relative).toStdString()) << name.toStdString();
}

// Every clip path id that is shown must be defined, and every defined one shown once.
void expectClipIdsConsistent(const QByteArray& svg, const std::string& context)
{
    // Collects the ids from the clipPath definitions and from the clip-path attributes by pattern,
    // then compares the two sets, so an id missing on either side fails. The patterns match the
    // writer's exact spelling, so a change in attribute order or quoting has to be made here too.
    const QString text = QString::fromUtf8(svg);
    QSet<int> defined;
    QRegularExpressionMatchIterator defs =
        QRegularExpression(QStringLiteral("<clipPath id=\"qr_code_part_(\\d+)\">")).globalMatch(text);
    while (defs.hasNext()) {
        // A repeated id has to be reported before the insertion, because a set would swallow the
        // duplicate.
        const int id = defs.next().captured(1).toInt();
        EXPECT_FALSE(defined.contains(id)) << context << ": id " << id << " defined twice";
        defined.insert(id);
    }
    QSet<int> used;
    QRegularExpressionMatchIterator uses =
        QRegularExpression(QStringLiteral("clip-path=\"url\\(#qr_code_part_(\\d+)\\)\"")).globalMatch(text);
    while (uses.hasNext())
        used.insert(uses.next().captured(1).toInt());
    EXPECT_EQ(defined, used) << context;
}

// Reads all tokens and throws them away; atEnd() also becomes true at the first error, so the loop
// ends on broken input and hasError() then tells the two endings apart. It checks XML syntax only,
// not whether the elements make sense as SVG.
bool isWellFormed(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

// The arguments are in another order than those of DrawGeometry::make: here the pixel style comes
// before the radius. A call such as geometry21(1, 3, 0, style) therefore means pr 1, pixel style
// 3, radius 0.
DrawGeometry geometry21(float pr, qint32 pixelStyle = 0, float radius = 0, qint32 finderStyle = 0)
{
    return DrawGeometry::make(21, pr, radius, pixelStyle, finderStyle);
}

// The mask of a light 21-module matrix with the given dark modules.
std::vector<std::uint8_t> maskWith(const std::vector<QRPoint>& dark, int width = 21)
{
    // Modules are stored row by row, so with width 21 the point {5, 6} lands at 6 × 21 + 5 = 131.
    // Points must lie inside the matrix, as the index is not checked; an empty list gives a matrix
    // with no dark module.
    std::vector<std::uint8_t> modules(std::size_t(width * width), 0);
    for (const QRPoint& p : dark)
        modules[std::size_t(p.y * width + p.x)] = 1;
    return neighbourMaskOf(modules.data(), width);
}

// The outline of a path or circle element the writer produces.
QPainterPath outlineOfShape(const QByteArray& element)
{
    // Turns the written text back into geometry so that it can be filled and compared with the
    // raster. A circle is tried first, then the data of a path element; any other element, such as
    // a rect, yields an empty outline.
    const QString text = QString::fromLatin1(element);
    const QRegularExpressionMatch circle =
        QRegularExpression(QStringLiteral("<circle cx=\"([-0-9.]+)\" cy=\"([-0-9.]+)\" r=\"([-0-9.]+)\"")).match(text);
    QPainterPath path;
    if (circle.hasMatch()) {
        const double r = circle.captured(3).toDouble();
        path.addEllipse(QPointF(circle.captured(1).toDouble(), circle.captured(2).toDouble()), r, r);
        return path;
    }
    const QRegularExpressionMatch data = QRegularExpression(QStringLiteral("<path d=\"([^\"]*)\"")).match(text);
    return data.hasMatch() ? pathFromSvgData(data.captured(1).toLatin1()) : path;
}

} // namespace

// --- Text formatting ---------------------------------------------------------------------------

TEST(SvgExportTest, NumbersArePrintedWithSixDecimalsInAnyLocale)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // The cases pin the edges of the format: a negative zero and a tiny negative value keep their
    // minus sign, and 0.0000006 rounds up to the last decimal instead of vanishing.
    const Case cases[] = {
        {0.0, "0.000000"},           {-0.0, "-0.000000"},     {-1.8e-16, "-0.000000"}, {1.5, "1.500000"},
        {1234.56789, "1234.567890"}, {0.0000006, "0.000001"}, {-2.25, "-2.250000"},    {3.0 / 3.0 * 0.1, "0.100000"},
    };
    // German writes a decimal comma, so formatting that followed the default locale would give
    // 1,500000 here. The default is shared by the whole process and must be put back at the end;
    // the loop uses EXPECT, not ASSERT, so that a failing case still reaches that line.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Case& c : cases) {
        QByteArray out;
        appendSvgNumber(out, c.value);
        EXPECT_EQ(out.toStdString(), c.text) << c.value;
    }
    QLocale::setDefault(previous);
}

TEST(SvgExportTest, TemplatesTakeTheirArgumentsInOrder)
{
    // One template takes each placeholder kind in turn: %i gives -3, %f gives 0.500000, %@ gives
    // xy, %% is a plain percent sign that uses up no argument, and %li gives -180. The f that
    // follows %li is ordinary text.
    EXPECT_EQ(svgText("a%ib%fc%@d%%e%lif", {-3, 0.5f, QByteArray("xy"), -180LL}).toStdString(),
              "a-3b0.500000cxyd%e-180f");
    // The placeholder decides the format, not the type of the argument: 2.9 under %i is cut to 2,
    // not rounded to 3, and the integer 4 under %f gets its six decimals.
    EXPECT_EQ(svgText("%i %f", {2.9, 4}).toStdString(), "2 4.000000");
}

// --- Gradients and shadows -------------------------------------------------------------------------

TEST(SvgExportTest, GradientVectorsFollowTheOrientationTable)
{
    // Each entry is x1, y1, x2, y2 in percent for angle 15 × index. The entries are not quarter
    // turns of one another: 30 degrees ends at (42, 100), whose quarter turn would be (0, 42), yet
    // 120 degrees ends at (0, 44). They are therefore compared as literals, not computed.
    const std::array<int, 4> table[24] = {
        {0, 0, 0, 100}, {100, 0, 74, 100}, {100, 0, 42, 100}, {100, 0, 0, 100}, {100, 0, 0, 58},   {100, 0, 0, 26},
        {100, 0, 0, 0}, {100, 100, 0, 74}, {100, 100, 0, 44}, {100, 100, 0, 0}, {100, 100, 44, 0}, {100, 100, 74, 0},
        {0, 100, 0, 0}, {0, 100, 26, 0},   {0, 100, 56, 0},   {0, 100, 100, 0}, {0, 100, 100, 42}, {0, 100, 100, 74},
        {0, 0, 100, 0}, {0, 0, 100, 26},   {0, 0, 100, 58},   {0, 0, 100, 100}, {0, 0, 56, 100},   {0, 0, 26, 100},
    };
    for (int k = 0; k < 24; ++k)
        EXPECT_EQ(svgGradientVector(k * 15), table[k]) << "angle " << k * 15;
}

TEST(SvgExportTest, ShadowOffsetsFollowTheAngleInTheYDownFrame)
{
    // Size 5 at pr 4: d = 2.
    const QPointF right = svgShadowOffset(5, 90, 4);
    EXPECT_DOUBLE_EQ(right.x(), 2);
    // Compared as text because EXPECT_DOUBLE_EQ takes 0 and -0 as equal, while the written file
    // shows the sign: the right-hand shadow has 0.000000 here, the upward one -0.000000 below.
    EXPECT_EQ(svgText("%f", {right.y()}).toStdString(), "0.000000");
    const QPointF up = svgShadowOffset(5, 0, 4);
    EXPECT_EQ(svgText("%f %f", {up.x(), up.y()}).toStdString(), "-0.000000 -2.000000");
    const QPointF down = svgShadowOffset(5, 180, 4);
    EXPECT_NEAR(down.y(), 2, 1e-6);
}

// --- Module shapes ---------------------------------------------------------------------------------

TEST(SvgExportTest, PathDataClosesEverySubpath)
{
    // A closed rectangle and an open curve in one path: both must end in Z. The transform maps y
    // to 10 - y, so the corner (1, 2) is written as 1,8 and the curve's start (0, 0) as 0,10.
    QPainterPath path;
    path.addRect(QRectF(1, 2, 3, 4));
    path.moveTo(0, 0);
    path.cubicTo(1, 0, 2, 1, 2, 2);
    EXPECT_EQ(svgPathData(path, QTransform(1, 0, 0, -1, 0, 10)).toStdString(),
              "M1.000000,8.000000 L4.000000,8.000000 L4.000000,4.000000 L1.000000,4.000000 L1.000000,8.000000 Z"
              " M0.000000,10.000000 C1.000000,10.000000 2.000000,9.000000 2.000000,8.000000 Z");
    // An empty path must give no text at all, not a lone Z.
    EXPECT_TRUE(svgPathData(QPainterPath(), QTransform()).isEmpty());
}

TEST(SvgExportTest, AllModulesOfAStyleAreOnePathElement)
{
    // A horizontal pair at module size 2: one element with the raster's square of each module, in
    // the y-down frame. The shared edge runs once up and once down, so it fills as one area.
    const std::vector<std::uint8_t> mask = maskWith({{4, 6}, {5, 6}});
    FixedRandomSource random(0);
    // Module (4, 6) at pr 2 covers x from (4 + 2) × 2 = 12 to 14 and y from (6 + 2) × 2 = 16 to
    // 18; its neighbour goes on from 14 to 16. Both are subpaths of a single element.
    EXPECT_EQ(svgModuleShape(geometry21(2), mask.data(), random).toStdString(),
              "<path d=\"M12.000000,18.000000 L14.000000,18.000000 L14.000000,16.000000 L12.000000,16.000000"
              " L12.000000,18.000000 Z M14.000000,18.000000 L16.000000,18.000000 L16.000000,16.000000"
              " L14.000000,16.000000 L14.000000,18.000000 Z\" fill=\"#000\" />\n");
    // No dark module, no element; the document then shows no module clip path at all.
    const std::vector<std::uint8_t> light = maskWith({});
    EXPECT_TRUE(svgModuleShape(geometry21(2), light.data(), random).isEmpty());
    SvgDrawing drawing;
    drawing.geometry = geometry21(2);
    // The drawing holds a bare pointer to the mask, so the vector must outlive each use of the
    // drawing. This is why the masks in these tests are named variables and not temporaries.
    drawing.mask = light.data();
    EXPECT_FALSE(svgQRDocument(drawing, false, random, 1).contains("qr_code_part"));
}

TEST(SvgExportTest, TouchingModulesShowNoSeamsAtANonIntegerScale)
{
    // A 5 × 5 block of dark modules, and the bars of the stripe styles, rendered by librsvg at 1.37
    // times: inside them every pixel is as dark as the fill, with no light line where modules meet.
    std::vector<QRPoint> block;
    for (int r = 8; r <= 12; ++r) {
        for (int c = 8; c <= 12; ++c)
            block.push_back({c, r});
    }
    const std::vector<std::uint8_t> mask = maskWith(block);
    for (const qint32 style : {0, 5, 8, 9, 10, 11}) {
        SvgDrawing drawing;
        drawing.geometry = geometry21(10, style);
        drawing.mask = mask.data();
        drawing.background = {0, Color::white(), Color::white(), 0};
        drawing.foreground = {0, Color::black(), Color::black(), 0};
        FixedRandomSource random(0);
        // The 21-module symbol at pr 10 is 250 units wide, so a width of 342 pixels is a scale of
        // 1.368. Module borders then fall between pixels, where separately filled neighbours would
        // each cover a pixel partly and let the background shine through.
        const QImage rendered = renderWithLibrsvg(svgQRDocument(drawing, false, random, 1), 342);
        ASSERT_FALSE(rendered.isNull()) << "rsvg-convert failed";
        // Modules 8 to 12 span 100 to 150 units, 137 to 205.5 pixels; the bars' centre lines.
        int lightest = 0;
        // Keeps the lightest pixel seen, so one light pixel anywhere in the sampled area is enough
        // to fail the style.
        const auto look = [&](int x, int y) { lightest = std::max(lightest, qGray(rendered.pixel(x, y))); };
        for (int t = 140; t <= 202; ++t) {
            // The two bar styles are sampled only along a centre line: that of module 10 is at
            // 12.5 × 10 = 125 units, or pixel 171. Style 10 is followed along x and style 11 along
            // y. The other styles are sampled over the whole block, about three pixels in from its
            // border.
            if (style == 10) {
                look(t, 171);
            } else if (style == 11) {
                look(171, t);
            } else {
                for (int u = 140; u <= 202; ++u)
                    look(t, u);
            }
        }
        EXPECT_LE(lightest, 8) << "pixel style " << style;
    }
}

// --- Finder shapes ---------------------------------------------------------------------------------

TEST(SvgExportTest, FinderShapesTakeTheirIdsFinderByFinder)
{
    // For the finder with number n the ring takes id n and the centre n + 3, but both are listed
    // together, which gives 1, 4, 2, 5, 3, 6. The bottom-left finder covers 2 to 9 in x and 16 to
    // 23 in y; the octagon reaches 0.1 further on each side, hence 1.9 to 9.1 and 15.9 to 23.1.
    const std::vector<SvgClipShape> shapes = drawControlPointsStyleSVG(geometry21(1, 0, 0, 6), 0);
    ASSERT_EQ(shapes.size(), 6u);
    std::vector<int> ids;
    for (const SvgClipShape& s : shapes)
        ids.push_back(s.id);
    EXPECT_EQ(ids, (std::vector<int> {1, 4, 2, 5, 3, 6}));
    // Octagon ring of the bottom-left finder at (0, 14), then its hole in the other direction.
    EXPECT_EQ(
        shapes[2].shape.toStdString(),
        "<path d=\"M7.350000,23.100000 L9.100000,21.350000 L9.100000,17.650000 L7.350000,15.900000"
        " L3.650000,15.900000 L1.900000,17.650000 L1.900000,21.350000 L3.650000,23.100000 L7.350000,23.100000 Z"
        " M6.850000,22.100000 L4.150000,22.100000 L2.900000,20.850000 L2.900000,18.150000 L4.150000,16.900000"
        " L6.850000,16.900000 L8.100000,18.150000 L8.100000,20.850000 L6.850000,22.100000 Z\" fill=\"#000\" />\n");
    // Index 1 is the centre of the top-left finder: its middle is at (3.5 + 2) × 2 = 11, and the
    // radius of 3.5 units is 1.75 modules.
    const std::vector<SvgClipShape> circles = drawControlPointsStyleSVG(geometry21(2, 0, 0, 7), 0);
    EXPECT_EQ(circles[1].shape.toStdString(),
              "<circle cx=\"11.000000\" cy=\"11.000000\" r=\"3.500000\" fill=\"#000\" />\n");
}

TEST(SvgExportTest, ValentineFindersHaveRingsOnly)
{
    for (qint32 style = 1; style <= 9; ++style) {
        // Pixel style 3 leaves out the centres, whichever finder style is set, so the list is the
        // three rings alone with consecutive ids. With the centres present, index 2 would hold id
        // 2 instead of 3.
        const std::vector<SvgClipShape> shapes = drawControlPointsStyleSVG(geometry21(1, 3, 0, style), 0);
        ASSERT_EQ(shapes.size(), 3u) << style;
        EXPECT_EQ(shapes[2].id, 3);
    }
}

TEST(SvgExportTest, FinderStylesWithoutOwnOutlinesUseTheRasterShapes)
{
    const std::vector<SvgClipShape> hexagons = drawControlPointsStyleSVG(geometry21(1, 0, 0, 9), 0);
    ASSERT_EQ(hexagons.size(), 6u);
    // Top-left hexagon ring, mirrored into the y-down frame, with its hole turned the other way.
    EXPECT_EQ(hexagons[0].shape.toStdString(),
              "<path d=\"M7.750000,1.900000 L9.500000,5.500000 L7.750000,9.100000 L3.250000,9.100000"
              " L1.500000,5.500000 L3.250000,1.900000 L7.750000,1.900000 Z M7.250000,2.900000 L3.750000,2.900000"
              " L2.500000,5.500000 L3.750000,8.100000 L7.250000,8.100000 L8.500000,5.500000 L7.250000,2.900000 Z\""
              " fill=\"#000\" />\n");
    const std::vector<SvgClipShape> rings = drawControlPointsStyleSVG(geometry21(1, 0, 0, 8), 0);
    ASSERT_EQ(rings.size(), 6u);
    // The last shape is the centre of the top-right finder, whose corner is module 14: x = 14 +
    // 3.5 + 2 = 19.5 and y = 3.5 + 2 = 5.5.
    EXPECT_EQ(rings[5].shape.toStdString(),
              "<circle cx=\"19.500000\" cy=\"5.500000\" r=\"2.000000\" fill=\"#000\" />\n");
    EXPECT_TRUE(rings[0].shape.startsWith("<path d=\"M7.000000,2.000000 "));
}

TEST(SvgExportTest, FinderShapesCoverWhatTheRasterFinderCovers)
{
    // Every finder style's clip paths filled at 8 pixels a module against the raster's finder shapes
    // at the same size: only the antialiasing of the edges may differ, a few pixels in all (a ring
    // thicker by a tenth of a module differs by hundreds).
    const std::shared_ptr<const ControlPoints> references = finderPoints21();
    for (qint32 style = 1; style <= 9; ++style) {
        const DrawGeometry g = geometry21(8, 0, 0, style);
        const auto blank = [&g] {
            QImage image(g.imageResolution, g.imageResolution, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            return image;
        };
        // The raster side draws in the y-up frame and needs the transform. The writer's
        // coordinates are already y-down, so the second painter further below gets none; adding
        // one there would swap the finders top to bottom.
        QImage raster = blank();
        QPainter rasterPainter(&raster);
        rasterPainter.setTransform(yUpTransform(g.imageResolution));
        QPainterPath outline;
        drawControlPointsStyle(rasterPainter, g, references.get(), outline);
        rasterPainter.end();
        QImage written = blank();
        QPainter painter(&written);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const SvgClipShape& shape : drawControlPointsStyleSVG(g, 0))
            painter.fillPath(outlineOfShape(shape.shape), Qt::black);
        painter.end();
        // Sums the difference in coverage over the image in units of whole pixels: an edge pixel
        // with alpha 128 on one side and 100 on the other adds 28 / 255, about 0.11, while a
        // wholly missing pixel adds 1.
        double area = 0;
        for (int y = 0; y < raster.height(); ++y) {
            for (int x = 0; x < raster.width(); ++x)
                area += std::abs(qAlpha(raster.pixel(x, y)) - qAlpha(written.pixel(x, y))) / 255.0;
        }
        EXPECT_LT(area, 8) << "finder style " << style;
    }
}

TEST(SvgExportTest, PlaceholdersOnlyWhereNoFinderShapeIsDrawn)
{
    struct Case
    {
        qint32 finderStyle;
        qint32 pixelStyle;
        qint32 colorType;
        std::size_t count;
    };
    // Finder style 0 gets three placeholders for colour types 1 and 3 and none for 0 and 4. Finder
    // style 10 gets the full six, and pixel style 3 cuts these to the three rings as it does for
    // real shapes.
    const Case cases[] = {{0, 0, 0, 0}, {0, 0, 1, 3}, {0, 0, 3, 3}, {0, 0, 4, 0}, {10, 0, 0, 6}, {10, 3, 0, 3}};
    for (const Case& c : cases) {
        const std::vector<SvgClipShape> shapes =
            drawControlPointsStyleSVG(geometry21(2, c.pixelStyle, 0.5f, c.finderStyle), c.colorType);
        ASSERT_EQ(shapes.size(), c.count) << c.finderStyle << " " << c.colorType;
        if (c.count > 0) {
            // The placeholder sits at module 2, so x = (2 + 2) × 2 = 8, and its corner radius is
            // 0.5 × 2 = 1. SVG does not render a rect of zero width, so the clip path exists under
            // its id but shows nothing.
            EXPECT_EQ(shapes[0].shape.toStdString(),
                      "<rect x=\"8.000000\" y=\"8.000000\" width=\"0.000000\" "
                      "height=\"0.000000\" fill=\"#000\" rx=\"1.000000\" />\n");
        }
    }
}

TEST(SvgExportTest, EveryShownClipPathIsDefined)
{
    QRGenerator generator;
    generator.setStringToEncode(QStringLiteral("Wux"));
    for (qint32 finder = 0; finder <= 10; ++finder) {
        for (const qint32 pixel : {0, 3}) {
            for (const qint32 colorType : {0, 1}) {
                // A fresh QRDraw for each of the 11 × 2 × 2 = 44 combinations keeps settings from
                // leaking into the next. The range includes finder styles 0 and 10, which go
                // through the placeholders instead of real shapes.
                QRDraw draw;
                draw.setPixelResolution(2);
                draw.setControlPointsStyle(finder);
                draw.setPixelStyle(pixel);
                draw.setControlPoints(colorType);
                setSymbol(draw, generator);
                const QByteArray svg = exportToBytes(draw);
                expectClipIdsConsistent(svg,
                                        "finder " + std::to_string(finder) + " pixel " + std::to_string(pixel) +
                                            " colours " + std::to_string(colorType));
                EXPECT_TRUE(isWellFormed(svg));
            }
        }
    }
}

// --- Whole documents -------------------------------------------------------------------------------

TEST(SvgExportTest, VersionOneCodeWithPlainFill)
{
    QRGenerator generator;
    generator.setStringToEncode(QStringLiteral("Wux"));
    // The fixture holds a 21-module symbol. Stopping here when the version differs gives a clearer
    // message than a long text difference.
    ASSERT_EQ(generator.qrCode()->version, 1);
    QRDraw draw;
    draw.setPixelResolution(1);
    // Without this call the foreground would be red, as the test of plain fills below shows.
    draw.setColor1(Color::black());
    setSymbol(draw, generator);
    expectFixture(exportToBytes(draw), QStringLiteral("plain-v1.svg"));
}

TEST(SvgExportTest, GradientsAndPatterns)
{
    const MatrixSymbol symbol(sparseRows());
    QRDraw draw;
    draw.setPixelResolution(2);
    draw.setColorStyle(1);
    // 300 degrees is entry 20 of the orientation table, a vector from (0, 0) to (100, 58). The
    // first colour is written as #336699, since 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153.
    draw.setColorGradientOrientation(300);
    draw.setColor1(Color::fromSrgb(0.2, 0.4, 0.6));
    draw.setColor2(Color::black());
    draw.setBgStyle(2);
    draw.setBgColor1(Color::white());
    draw.setBgColor2(Color::fromSrgb(1, 1, 0));
    draw.setQRCode(symbol.code(), noPoints(), finderPoints21());
    expectFixture(exportToBytes(draw), QStringLiteral("gradient.svg"));

    // Band and quadrants: one clipping rectangle for both, the pattern rectangles in the second colour.
    draw.setColorStyle(4);
    // The same QRDraw is used on: colours, symbol and module size carry over from the first
    // fixture, and just the two styles and their orientations change. A setting added above
    // therefore alters both fixtures.
    draw.setColorGradientOrientation(45);
    draw.setBgStyle(5);
    draw.setBgGradientOrientation(15);
    expectFixture(exportToBytes(draw), QStringLiteral("patterns.svg"));
}

TEST(SvgExportTest, GradientDefinitionsByFillStyle)
{
    // Style 3 runs c1, c2, c1; styles outside the table are drawn as style 1, as in the raster fill.
    struct Case
    {
        qint32 style;
        const char* stops;
    };
    // Style 4 has the first colour at both stops, so its gradient is a flat fill and the second
    // colour must come from the pattern rectangles drawn over it. Style 9 stands for the values
    // outside the table.
    const Case cases[] = {
        {1, "<stop offset=\"0%\" stop-color=\"#ff0000\" />\n<stop offset=\"100%\" stop-color=\"#000000\" />\n"},
        {3,
         "<stop offset=\"0%\" stop-color=\"#ff0000\" />\n<stop offset=\"50%\" stop-color=\"#000000\" />\n"
         "<stop offset=\"100%\" stop-color=\"#ff0000\" />\n"},
        {4, "<stop offset=\"0%\" stop-color=\"#ff0000\" />\n<stop offset=\"100%\" stop-color=\"#ff0000\" />\n"},
        {9, "<stop offset=\"0%\" stop-color=\"#ff0000\" />\n<stop offset=\"100%\" stop-color=\"#000000\" />\n"},
    };
    const std::vector<std::uint8_t> mask = maskWith({{10, 10}});
    for (const Case& c : cases) {
        SvgDrawing drawing;
        drawing.geometry = geometry21(2);
        drawing.mask = mask.data();
        drawing.background = {0, Color::white(), Color::white(), 0};
        drawing.foreground = {c.style, Color::fromSrgb(1, 0, 0), Color::black(), 0};
        FixedRandomSource random(0);
        const QByteArray svg = svgQRDocument(drawing, false, random, 1);
        // The text begins with the opening defs tag directly followed by the foreground gradient.
        // It thus also checks that the plain background, style 0, puts no definition in front of
        // it.
        const std::string expected = std::string("<defs>\n<linearGradient id=\"foregroundColor\" spreadMethod=\"pad\"  "
                                                 "x1=\"0%\" y1=\"0%\" x2=\"0%\" y2=\"100%\">\n") +
            c.stops + "</linearGradient>\n";
        EXPECT_TRUE(svg.contains(QByteArray::fromStdString(expected))) << c.style << "\n"
                                                                       << svg.left(900).toStdString();
        EXPECT_TRUE(svg.contains("<rect fill=\"url(#foregroundColor)\" x=\"0\" y=\"0\" width=\"50.000000\""));
    }
}

TEST(SvgExportTest, TransparencyLeavesOutTheBackgroundButKeepsItsGradient)
{
    const MatrixSymbol symbol(sparseRows());
    QRDraw draw;
    draw.setPixelResolution(2);
    draw.setBgStyle(5);
    draw.setQRCode(symbol.code(), noPoints(), finderPoints21());
    // One drawing is exported twice and only the transparency argument differs, so a difference
    // between the two texts comes from that argument alone.
    const QByteArray opaque = exportToBytes(draw);
    const QByteArray clear = exportToBytes(draw, true);
    EXPECT_TRUE(clear.contains("<linearGradient id=\"backgroundColor\""));
    EXPECT_TRUE(opaque.contains("<rect fill=\"url(#backgroundColor)\""));
    EXPECT_FALSE(clear.contains("<rect fill=\"url(#backgroundColor)\""));
    // The foreground is a plain fill here, so both uses of the clipping rectangle belong to the
    // background pattern, and they must go together with the background when it is left out.
    EXPECT_EQ(opaque.count("clip-path=\"url(#cut-off-bleeding)\""), 2);
    EXPECT_EQ(clear.count("clip-path=\"url(#cut-off-bleeding)\""), 0);
}

TEST(SvgExportTest, PlainFillsDefineOnlyTheForeground)
{
    const MatrixSymbol symbol(sparseRows());
    QRDraw draw;
    draw.setPixelResolution(2);
    draw.setQRCode(symbol.code(), noPoints(), finderPoints21());
    const QByteArray svg = exportToBytes(draw);
    // The opening tag with its line break is 7 characters long, so the slice starts right after it
    // and ends before the closing tag. Comparing the whole slice shows that nothing else is
    // defined: no gradient, no filter and no clip path.
    const qsizetype start = svg.indexOf("<defs>\n") + 7;
    EXPECT_EQ(
        svg.mid(start, svg.indexOf("</defs>") - start).toStdString(),
        "<g id=\"foreground\">\n<rect fill=\"#ff0000\" x=\"0\" y=\"0\" width=\"50.000000\" height=\"50.000000\" />\n"
        "</g>\n");
}

TEST(SvgExportTest, Shadows)
{
    const MatrixSymbol symbol(sparseRows());
    QRDraw draw;
    draw.setPixelResolution(3);
    // The two shadows differ in colour, size and angle, so a value taken from the wrong one
    // changes the text and shows up against the fixture.
    draw.setOuterShadowColor(Color::fromSrgb(0, 0.5, 1));
    draw.setOuterShadowSize(2.5f);
    draw.setOuterShadowAngle(90);
    draw.setHasOuterShadow(1);
    draw.setInnerShadowColor(Color::black());
    draw.setInnerShadowSize(1);
    draw.setInnerShadowAngle(0);
    draw.setHasInnerShadow(1);
    draw.setQRCode(symbol.code(), noPoints(), finderPoints21());
    expectFixture(exportToBytes(draw), QStringLiteral("shadows.svg"));
}

TEST(SvgExportTest, ShadowWithoutColourIsNotWritten)
{
    const MatrixSymbol symbol(sparseRows());
    QRDraw draw;
    draw.setPixelResolution(2);
    // Both shadows are switched on but get no colour. The writer must then leave out the filter
    // definition as well as the references to it, which the plain search for the word covers.
    draw.setHasOuterShadow(1);
    draw.setHasInnerShadow(1);
    draw.setQRCode(symbol.code(), noPoints(), finderPoints21());
    const QByteArray svg = exportToBytes(draw);
    EXPECT_FALSE(svg.contains("filter"));
    EXPECT_TRUE(isWellFormed(svg));
}

TEST(SvgExportTest, FinderStylesAndEyeColours)
{
    const MatrixSymbol symbol(sparseRows());
    QRDraw draw;
    draw.setPixelResolution(2);
    draw.setRadius(0.25f);
    draw.setControlPointsStyle(3);
    draw.setControlPoints(3);
    draw.setHasControlPointsBorder(2);
    // Each finder gets a colour of its own, so the fixture also pins which finder takes which of
    // the three.
    draw.setControlPointsColor(Color::fromSrgb(0, 0, 1));
    draw.setControlPointsColor2(Color::fromSrgb(0, 1, 0));
    draw.setControlPointsColor3(Color::fromSrgb(1, 0, 1));
    draw.setQRCode(symbol.code(), noPoints(), finderPoints21());
    expectFixture(exportToBytes(draw), QStringLiteral("finder-3-eye-rings.svg"));

    // Colour type 2 colours the alignment centres too; area 0 the pupils.
    draw.setControlPointsStyle(9);
    draw.setControlPoints(2);
    draw.setHasControlPointsBorder(0);
    // The symbol is set again because this colour type needs an alignment centre, which the first
    // half did not have. The radius and the three colours stay as set above.
    draw.setQRCode(symbol.code(), pointsOf({{10, 10}}), finderPoints21());
    expectFixture(exportToBytes(draw), QStringLiteral("finder-9-eye-pupils.svg"));
}

TEST(SvgExportTest, BitmapLogoIsCentredAndFitted)
{
    QImage logo(100, 50, QImage::Format_ARGB32);
    logo.fill(Qt::blue);
    // The shorter side is fitted to 30 % of 21 - 16 = 5 modules, that is 1.5, and the 2 : 1 image
    // becomes 3 wide. Centred in the 25-unit picture it starts at (25 - 3) / 2 = 11 and (25 - 1.5)
    // / 2 = 11.75.
    const std::optional<SvgLogoFrame> frame = svgLogoFrame(geometry21(1), logo, std::nullopt, 0, 30);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->rect, QRectF(11, 11.75, 3, 1.5));
    // Layout 4 covers the whole image as the raster does: the shorter side is the image side.
    const std::optional<SvgLogoFrame> cover = svgLogoFrame(geometry21(1), logo, std::nullopt, 4, 30);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->rect, QRectF(5, 8.75, 15, 7.5));
    EXPECT_EQ(svgLogoFrame(geometry21(1), logo, std::nullopt, 4, 100)->rect, QRectF(-12.5, 0, 50, 25));

    const MatrixSymbol symbol(sparseRows());
    QRDraw draw;
    draw.setPixelResolution(1);
    draw.setNsLogoImage(logo);
    draw.setLogoSizeNum(30);
    draw.setQRCode(symbol.code(), noPoints(), finderPoints21());
    const QByteArray svg = exportToBytes(draw);
    const qsizetype start = svg.indexOf("<g id=\"logo\">\n");
    // An ASSERT, because the position is used for slicing next: a missing logo group gives -1,
    // which cannot be greater than the other index, so the test stops before cutting at a wrong
    // place.
    ASSERT_GT(start, svg.indexOf("<g id=\"cely_qr_kod\">")); // layout 0: over the code
    const QByteArray element = svg.mid(start, svg.indexOf("</g>\n", start) - start);
    const QRegularExpressionMatch match =
        QRegularExpression(
            QStringLiteral("base64,([A-Za-z0-9+/=]+)\" x=\"11.000000\" y=\"11.750000\" width=\"3.000000\""
                           " height=\"1.500000\" />"))
            .match(QString::fromLatin1(element));
    ASSERT_TRUE(match.hasMatch()) << element.toStdString();
    // The element is only 3 × 1.5 units large, but the embedded picture must keep the source's 100
    // × 50 pixels. Decoding it proves that it was not scaled down to the size on the page.
    const QImage embedded = QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG");
    EXPECT_EQ(embedded.size(), QSize(100, 50));
    EXPECT_EQ(embedded.pixel(50, 25), qRgb(0, 0, 255));

    // Under the code for layout 1, nothing at all without an image.
    draw.setLogoLayout(1);
    // SVG paints elements in document order, so a logo under the code has to come earlier in the
    // text than the code's group.
    const QByteArray under = exportToBytes(draw);
    EXPECT_LT(under.indexOf("<g id=\"logo\">"), under.indexOf("<g id=\"cely_qr_kod\">"));
    draw.setNsLogoImage(QImage());
    EXPECT_FALSE(exportToBytes(draw).contains("id=\"logo\""));
}

TEST(SvgExportTest, SvgLogoNaturalSize)
{
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::black);
    // 200 × 100 on 33 modules: the longer side is limited to the code side, 33 / 200.
    const std::optional<SvgLogoFrame> wide = svgLogoFrame(DrawGeometry::make(33, 1), image, QSizeF(200, 100), 0, 100);
    ASSERT_TRUE(wide);
    EXPECT_DOUBLE_EQ(wide->rect.width() / wide->naturalSize.width(), 0.165);
    EXPECT_DOUBLE_EQ(wide->rect.height() / wide->naturalSize.height(), 0.165);
    // Without sizes the document is an imageResolution square.
    const std::optional<SvgLogoFrame> square = svgLogoFrame(DrawGeometry::make(33, 1), image, QSizeF(0, 0), 0, 100);
    // The image side is 33 modules plus the margin of 4, so 37 at pr 1. A size of (0, 0) still
    // marks an SVG logo with unknown dimensions, unlike the std::nullopt that the bitmap cases
    // pass.
    EXPECT_EQ(square->naturalSize, QSizeF(37, 37));
    // One size missing: the image's side stands in.
    const std::optional<SvgLogoFrame> half = svgLogoFrame(DrawGeometry::make(33, 1), image, QSizeF(80, 0), 0, 100);
    EXPECT_EQ(half->naturalSize, QSizeF(80, 20));
    // No logo of empty size.
    EXPECT_FALSE(svgLogoFrame(DrawGeometry::make(33, 1), image, std::nullopt, 0, 0));
}

TEST(SvgExportTest, LeadingNumbersOfAttributeTexts)
{
    struct Case
    {
        const char* text;
        double value;
    };
    // Reading stops at the first character that cannot go on with the number, and text without a
    // leading number gives 0. Units are dropped, not converted: 12.5mm is 12.5. An exponent counts
    // as part of the number, so 1e2 is 100.
    const Case cases[] = {{"200px", 200}, {" 100", 100}, {"12.5mm", 12.5}, {"+3", 3},
                          {"-4", -4},     {"px", 0},     {"", 0},          {"1e2", 100}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(SvgExportTest, SvgLogoRootElementIsEmbeddedWithoutItsProlog)
{
    // The input combines an entity defined in the document itself, an external entity that names a
    // local file, and an XInclude element. The copied root should expand the first, leave the
    // second empty and carry the third over as an ordinary element without following it.
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY secret SYSTEM \"file:///etc/passwd\">\n"
                           "<!ENTITY name \"Wux\">\n]>\n"
                           "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xi=\"http://www.w3.org/2001/XInclude\" "
                           "width=\"200px\" height=\"100px\"><text>&name; &secret;</text>"
                           "<xi:include href=\"/etc/hostname\" parse=\"text\"/><!-- kept --></svg>\n";
    QSizeF size;
    const QByteArray root = svgRootElementText(xml, &size);
    EXPECT_EQ(size, QSizeF(200, 100));
    EXPECT_TRUE(root.startsWith("<svg"));
    // The blank before the closing tag is what separated the two entities: the inner one became
    // Wux and the external one contributed no characters.
    EXPECT_TRUE(root.contains("<text>Wux </text>")) << root.toStdString();
    EXPECT_TRUE(root.contains("<!-- kept -->"));
    // Matched without the namespace prefix, so the check does not depend on the prefix the XML
    // writer chooses.
    EXPECT_TRUE(root.contains("include href=\"/etc/hostname\""));
    // The declarations go away with the prolog, so a reference left in the text would point to an
    // undefined entity and break the exported document. That is why expansion, the missing
    // references and well-formedness are checked together.
    EXPECT_FALSE(root.contains("ENTITY"));
    EXPECT_FALSE(root.contains("root:"));
    EXPECT_FALSE(root.contains("&secret;"));
    EXPECT_TRUE(isWellFormed(root));
    // Only the document's root element counts: an svg element nested in another root is not picked
    // out, and the result is empty.
    EXPECT_TRUE(svgRootElementText("<html><svg/></html>", &size).isEmpty());
}

namespace {

// The SVG export of "Wux" with a green 50 × 50 image logo at full size that also holds the SVG text.
QByteArray exportWithSvgLogo(const QByteArray& xml, float* pixelResolution = nullptr)
{
    // Declared before the QRDraw, which is given a pointer to it, and so destroyed after it. The
    // plain green image beside the SVG text lets a rendered pixel tell which of the two was
    // embedded.
    Customization customization;
    QImage image(50, 50, QImage::Format_ARGB32);
    image.fill(Qt::green);
    customization.logo()->setImage(image);
    customization.logo()->setSize(100);
    const std::optional<SvgDocument> document = SvgDocument::fromData(xml);
    // An expectation and not an assertion, since the function returns a value. If parsing fails,
    // value_or supplies an empty document and the export still runs, now with only the image to
    // use.
    EXPECT_TRUE(document);
    customization.logo()->setSvgDocument(document.value_or(SvgDocument()));
    QRGenerator generator;
    generator.setStringToEncode(QStringLiteral("Wux"));
    QRDraw draw;
    draw.setCustomization(&customization);
    setSymbol(draw, generator);
    // The module size is not set here but read back from the drawing, so that the caller can
    // compute the expected position from the value the export uses.
    if (pixelResolution)
        *pixelResolution = draw.pixelResolution();
    return exportToBytes(draw);
}

} // namespace

TEST(SvgExportTest, SvgLogoIsPlacedThroughTheDesign)
{
    float pr = 0;
    const QByteArray svg = exportWithSvgLogo(readFixture(QStringLiteral("logos/logo.svg")), &pr);
    // A 100-unit square fitted into the box of (21 − 16) modules.
    const double scale = 5 * double(pr) / 100;
    // The logo takes 5 of the picture's 25 modules, so 10 modules remain on each side. For a pr of
    // 10 that would be an offset of 100 and a scale of 0.5.
    const double left = (25 * double(pr) - 5 * double(pr)) / 2;
    // The expected text is built by svgText, the same formatter that is tested above, so rounding
    // to six decimals cannot cause a mismatch.
    EXPECT_TRUE(svg.contains(
        svgText("<g id=\"logo\" transform=\"translate(%f,%f) scale(%f,%f)\">\n<svg", {left, left, scale, scale})))
        << svg.left(2000).toStdString();
    EXPECT_TRUE(isWellFormed(svg));
    // The embedded logo is drawn.
    const QImage rendered = renderWithLibrsvg(svg);
    ASSERT_FALSE(rendered.isNull());
    // The centre shows a colour of the logo fixture and not the green of the fallback image, so
    // the SVG text was embedded and drawn.
    EXPECT_EQ(rendered.pixel(rendered.width() / 2, rendered.height() / 2), qRgb(0x26, 0x46, 0x53));
}

// Read by the XML reader, yet copied as empty names and an empty namespace: the logo goes in as its
// image, and the exported file stays well-formed.
TEST(SvgExportTest, SvgLogoThatCannotBeCopiedAsXmlIsEmbeddedAsItsImage)
{
    const QByteArray xml = readFixture(QStringLiteral("logos/utf7-namespace.svg"));
    QSizeF size;
    // The empty text is the signal for the fallback: with no root element to embed, the export
    // writes the logo's image instead, and the centre pixel below is its green.
    EXPECT_TRUE(svgRootElementText(xml, &size).isEmpty());
    const QByteArray svg = exportWithSvgLogo(xml);
    EXPECT_TRUE(isWellFormed(svg));
    EXPECT_TRUE(svg.contains("<g id=\"logo\">\n<image xlink:href=\"data:image/png;base64,"))
        << svg.left(2000).toStdString();
    const QImage rendered = renderWithLibrsvg(svg);
    ASSERT_FALSE(rendered.isNull());
    EXPECT_EQ(rendered.pixel(rendered.width() / 2, rendered.height() / 2), qRgb(0, 255, 0));
}

TEST(SvgExportTest, SeasonalImagesSitOnIsolatedModulesAndFinders)
{
    const MatrixSymbol symbol(sparseRows());
    QRDraw draw;
    draw.setPixelResolution(7);
    draw.setPixelStyle(3);
    // A constant seed makes the choice of pictures repeatable, without which the equality of two
    // exports further down could fail by chance.
    draw.setSeasonalSeedSource([] { return 5u; });
    draw.setQRCode(symbol.code(), noPoints(), finderPoints21());
    const QByteArray hearts = exportToBytes(draw);
    // One isolated module (row 10, column 10) and three finders.
    EXPECT_EQ(hearts.count("<image xlink:href=\"data:image/png;base64,"), 4);
    // Module 10 starts at (10 + 2) × 7 = 84. The heart reaches one unit beyond the module on each
    // side, so it starts at 83 and is 7 + 2 = 9 wide.
    EXPECT_TRUE(
        hearts.contains("\" x=\"83.000000\" y=\"83.000000\" width=\"9.000000\" height=\"9.000000\" >\n</image>\n"));
    // The centre of the top-left finder covers modules 2 to 4, or 28 to 49. The heart starts 5
    // units before it, ends 5 units after it in x and 7 in y, which makes it 31 × 33.
    EXPECT_TRUE(
        hearts.contains("\" x=\"23.000000\" y=\"23.000000\" width=\"31.000000\" height=\"33.000000\" >\n</image>\n"));
    EXPECT_EQ(exportToBytes(draw), hearts); // the same seed picks the same images

    draw.setPixelStyle(4);
    const QByteArray eggs = exportToBytes(draw);
    // Only the isolated module gets an egg; unlike the hearts, eggs are not placed on the finders.
    // The height is the width times 9 / 7: 81 / 7 = 11.571429.
    EXPECT_EQ(eggs.count("<image "), 1);
    EXPECT_TRUE(
        eggs.contains("\" x=\"83.000000\" y=\"82.000000\" width=\"9.000000\" height=\"11.571429\" >\n</image>\n"));

    // A loader without data must lead to no image element at all, not to one with empty content.
    // The matrix has an isolated module, so a picture would otherwise be due.
    const SeasonalDataLoader nothing = [](const QString&) { return QByteArray(); };
    SvgDrawing drawing;
    drawing.geometry = geometry21(7, 3);
    const std::vector<std::uint8_t> mask = maskWith({{10, 10}});
    drawing.mask = mask.data();
    FixedRandomSource random(0);
    EXPECT_FALSE(svgQRDocument(drawing, false, random, 1, nothing).contains("<image"));
}

TEST(SvgExportTest, ValentineFindersTakeTheFirstIdsAndGetHeartsWithoutIsolatedModules)
{
    // Only a pair: no module is isolated.
    std::vector<std::string> rows(21, std::string(21, '.'));
    rows[12][8] = '#';
    rows[12][9] = '#';
    const MatrixSymbol symbol(rows);
    QRDraw draw;
    draw.setPixelResolution(2);
    draw.setPixelStyle(3);
    draw.setControlPointsStyle(2);
    draw.setSeasonalSeedSource([] { return 7u; });
    draw.setQRCode(symbol.code(), noPoints(), finderPoints21());
    // The rings reserve ids 1 to 3 and the modules get 4, although the modules' clip path is
    // written first: ids follow the order of creation, not the order in the text. Module (8, 12)
    // at pr 2 starts at x = 20 and ends at y = 30, where the path begins.
    const QByteArray svg = exportToBytes(draw);
    // The module clip path comes first, after the ids of the three rings, and holds both modules.
    EXPECT_TRUE(svg.contains("<g id=\"cely_qr_kod\">\n<clipPath id=\"qr_code_part_4\"><path d=\"M20.000000,30.000000 "
                             "L22.000000,30.000000 L22.000000,28.000000 L20.000000,28.000000 L20.000000,30.000000 Z "
                             "M22.000000,30.000000 "))
        << svg.toStdString();
    EXPECT_TRUE(svg.contains("</clipPath><clipPath id=\"qr_code_part_1\"><path d=\"M14.000000,18.000000 "));
    // Both modules share one clip path, so no further id may appear.
    EXPECT_FALSE(svg.contains("qr_code_part_5"));
    expectClipIdsConsistent(svg, "valentine");
    // Three finder hearts and nothing else.
    EXPECT_EQ(svg.count("<image "), 3);
    // The overhang is in fixed units and does not grow with pr: the centre covers 8 to 14 here, so
    // the heart starts at 8 - 5 = 3 and measures 6 + 10 by 6 + 12, the same margins as at pr 7.
    EXPECT_TRUE(
        svg.contains("\" x=\"3.000000\" y=\"3.000000\" width=\"16.000000\" height=\"18.000000\" >\n</image>\n"));
}

// --- Files ----------------------------------------------------------------------------------------

TEST(SvgExportTest, NothingIsWrittenWithoutASymbol)
{
    // An empty directory of its own makes the test for the file meaningful: a refused export must
    // not leave even an empty file behind, as opening the target before checking the symbol would.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none.svg"));
    QRDraw draw;
    QString error;
    EXPECT_FALSE(draw.svgQRGenerate(path, false, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path));

    // A module size below 1 draws nothing, so there is nothing to write either.
    QRGenerator generator;
    draw.setPixelResolution(0.5f);
    setSymbol(draw, generator);
    EXPECT_FALSE(draw.svgQRGenerate(path, false));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(SvgExportTest, FailedWriteIsReported)
{
    QRGenerator generator;
    QRDraw draw;
    setSymbol(draw, generator);
    QTemporaryDir dir;
    QString error;
    // The subdirectory is never created, so the file cannot be opened although the drawing itself
    // is valid. The empty path below has to be refused in the same way.
    EXPECT_FALSE(draw.svgQRGenerate(dir.filePath(QStringLiteral("missing/code.svg")), false, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(draw.svgQRGenerate(QString(), false, &error));
}

// --- Scanning -------------------------------------------------------------------------------------

TEST(SvgExportTest, RenderedPixelStylesScan)
{
    // Left out as in the raster check: styles 1 and 7, whose gaps split finders drawn like the modules
    // (they scan with solid finders, below), and the seasonal styles.
    QRGenerator generator;
    generator.setQrErrorLevel(1);
    generator.setStringToEncode(QStringLiteral("https://example.com/wux"));
    for (const qint32 style : {0, 2, 5, 6, 8, 9, 10, 11, 12, 13}) {
        QRDraw draw;
        draw.setPixelStyle(style);
        // Black is set explicitly, as the default foreground is red.
        draw.setColor1(Color::black());
        if (style == 5)
            draw.setRadius(0.5f);
        setSymbol(draw, generator);
        const QImage rendered = renderWithLibrsvg(exportToBytes(draw));
        ASSERT_FALSE(rendered.isNull()) << "rsvg-convert failed for style " << style;
        // The second argument is the picture's side in modules, the symbol plus its margin of 4.
        // Comparing the decoded text, not just whether something was found, also catches a misread
        // code.
        EXPECT_EQ(readQRText(rendered, draw.pixelsPerRow() + 4), "https://example.com/wux") << "pixel style " << style;
    }
}

TEST(SvgExportTest, RenderedGappedStylesScanWithSolidFinders)
{
    QRGenerator generator;
    generator.setQrErrorLevel(1);
    generator.setStringToEncode(QStringLiteral("https://example.com/wux"));
    for (const qint32 style : {1, 7}) {
        QRDraw draw;
        // Fixing the random value makes the same picture in each run, so whether it scans does not
        // depend on chance.
        FixedRandomSource random(20); // every square turned by 5 degrees
        draw.setRandomSource(&random);
        draw.setPixelStyle(style);
        draw.setControlPointsStyle(2);
        draw.setColor1(Color::black());
        setSymbol(draw, generator);
        const QImage rendered = renderWithLibrsvg(exportToBytes(draw));
        ASSERT_FALSE(rendered.isNull()) << "rsvg-convert failed for style " << style;
        EXPECT_EQ(readQRText(rendered, draw.pixelsPerRow() + 4), "https://example.com/wux") << "pixel style " << style;
    }
}

TEST(SvgExportTest, RenderedFinderStylesScan)
{
    QRGenerator generator;
    generator.setQrErrorLevel(1);
    generator.setStringToEncode(QStringLiteral("https://example.com/wux"));
    // Left out: the cushion of style 4 (its thin ring and wide gap) and the large pupil of style 8 (as
    // in the raster drawing), whose proportions no reader takes for a finder.
    for (const qint32 style : {0, 1, 2, 3, 5, 6, 7, 9}) {
        QRDraw draw;
        draw.setControlPointsStyle(style);
        draw.setColor1(Color::fromSrgb(0.1, 0.1, 0.4));
        // With this colour type finder style 0 goes through its placeholders as well, so the scan
        // also shows that these do not hide or damage finders drawn as modules.
        draw.setControlPoints(1);
        draw.setControlPointsColor(Color::fromSrgb(0.5, 0, 0));
        setSymbol(draw, generator);
        const QImage rendered = renderWithLibrsvg(exportToBytes(draw));
        ASSERT_FALSE(rendered.isNull()) << "rsvg-convert failed for finder style " << style;
        EXPECT_EQ(readQRText(rendered, draw.pixelsPerRow() + 4), "https://example.com/wux") << "finder style " << style;
    }
}

TEST(SvgExportTest, RenderedDesignedCodeScans)
{
    QRGenerator generator;
    generator.setQrErrorLevel(2);
    // Version 6 has 17 + 4 × 6 = 41 modules, so with the margin and the module size of 6 set below
    // the picture is 45 × 6 = 270 units wide. The helper picks the text, which is why the expected
    // result is taken from the generator.
    ASSERT_TRUE(encodeTextOfVersion(generator, 6));
    QRDraw draw;
    applyDesignedLook(draw);
    // These two calls come after the designed look so that their values are the ones in force for
    // the export.
    draw.setPixelResolution(6);
    draw.setColorGradientOrientation(45);
    setSymbol(draw, generator);
    const QImage rendered = renderWithLibrsvg(exportToBytes(draw));
    ASSERT_FALSE(rendered.isNull());
    EXPECT_EQ(readQRText(rendered, draw.pixelsPerRow() + 4), generator.stringToEncode().toStdString());
}
