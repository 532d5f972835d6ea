#include "QRDrawTestSupport.h"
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
    return pointsOf({{2, 4}, {2, 18}, {16, 4}});
}

// A light 21-module matrix with a handful of dark modules: an isolated one, a horizontal pair and an
// L of three.
std::vector<std::string> sparseRows()
{
    std::vector<std::string> rows(21, std::string(21, '.'));
    rows[10][10] = '#';
    rows[12][8] = '#';
    rows[12][9] = '#';
    rows[14][12] = '#';
    rows[15][12] = '#';
    rows[15][13] = '#';
    return rows;
}

QByteArray exportToBytes(QRDraw& draw, bool transparent = false)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.svg"));
    QString error;
    if (!draw.svgQRGenerate(path, transparent, &error)) {
        ADD_FAILURE() << "export failed: " << error.toStdString();
        return {};
    }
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
    if (qEnvironmentVariableIsSet("WUX_WRITE_SVG_FIXTURES")) {
        QDir().mkpath(QFileInfo(fixturePath(relative)).path());
        QFile out(fixturePath(relative));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(actual);
    }
    EXPECT_EQ(actual.toStdString(), readFixture(relative).toStdString()) << name.toStdString();
}

// Renders the document with librsvg at its own size; a null image when rsvg-convert fails.
QImage rasterize(const QByteArray& svg)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.svg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size())
        return {};
    file.close();
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"), {QStringLiteral("--format=png"), path});
    if (!rsvg.waitForFinished(60000) || rsvg.exitStatus() != QProcess::NormalExit || rsvg.exitCode() != 0)
        return {};
    QImage image = QImage::fromData(rsvg.readAllStandardOutput(), "PNG");
    if (image.isNull())
        return {};
    // Transparent areas count as white, as on paper.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

// Every clip path id that is shown must be defined, and every defined one shown once.
void expectClipIdsConsistent(const QByteArray& svg, const std::string& context)
{
    const QString text = QString::fromUtf8(svg);
    QSet<int> defined;
    QRegularExpressionMatchIterator defs =
        QRegularExpression(QStringLiteral("<clipPath id=\"qr_code_part_(\\d+)\">")).globalMatch(text);
    while (defs.hasNext()) {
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

bool isWellFormed(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

DrawGeometry geometry21(float pr, qint32 pixelStyle = 0, float radius = 0, qint32 finderStyle = 0)
{
    return DrawGeometry::make(21, pr, radius, pixelStyle, finderStyle);
}

// The mask of a light 21-module matrix with the given dark modules.
std::vector<std::uint8_t> maskWith(const std::vector<QRPoint>& dark, int width = 21)
{
    std::vector<std::uint8_t> modules(std::size_t(width * width), 0);
    for (const QRPoint& p : dark)
        modules[std::size_t(p.y * width + p.x)] = 1;
    return neighbourMaskOf(modules.data(), width);
}

std::string join(const std::vector<QByteArray>& shapes)
{
    std::string out;
    for (const QByteArray& s : shapes)
        out += s.toStdString();
    return out;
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
    const Case cases[] = {
        {0.0, "0.000000"},           {-0.0, "-0.000000"},     {-1.8e-16, "-0.000000"}, {1.5, "1.500000"},
        {1234.56789, "1234.567890"}, {0.0000006, "0.000001"}, {-2.25, "-2.250000"},    {3.0 / 3.0 * 0.1, "0.100000"},
    };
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
    EXPECT_EQ(svgText("a%ib%fc%@d%%e%lif", {-3, 0.5f, QByteArray("xy"), -180LL}).toStdString(),
              "a-3b0.500000cxyd%e-180f");
    EXPECT_EQ(svgText("%i %f", {2.9, 4}).toStdString(), "2 4.000000");
}

// --- Gradients and shadows -------------------------------------------------------------------------

TEST(SvgExportTest, GradientVectorsFollowTheOrientationTable)
{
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
    EXPECT_EQ(svgText("%f", {right.y()}).toStdString(), "0.000000");
    const QPointF up = svgShadowOffset(5, 0, 4);
    EXPECT_EQ(svgText("%f %f", {up.x(), up.y()}).toStdString(), "-0.000000 -2.000000");
    const QPointF down = svgShadowOffset(5, 180, 4);
    EXPECT_NEAR(down.y(), 2, 1e-6);
}

// --- Module shapes ---------------------------------------------------------------------------------

TEST(SvgExportTest, LoneModuleWithHalfRadiusIsRoundedAtEveryCorner)
{
    EXPECT_EQ(drawSVGPointWithSize(QSizeF(4, 4), QPointF(8, 8), 0.5f, AllCorners).toStdString(),
              "d=\"M10.000000,8.000000 L10.000000,8.000000 C11.000000,8.000000,12.000000,9.000000,12.000000,10.000000"
              " L12.000000,10.000000 C12.000000,11.000000,11.000000,12.000000,10.000000,12.000000"
              " L10.000000,12.000000 C9.000000,12.000000,8.000000,11.000000,8.000000,10.000000"
              " L8.000000,10.000000 C8.000000,9.000000,9.000000,8.000000,10.000000,8.000000\"");
}

TEST(SvgExportTest, UnroundedSquareRepeatsItsCornerPoints)
{
    EXPECT_EQ(drawSVGPointWithSize(QSizeF(2, 2), QPointF(1, 3), 0, 0).toStdString(),
              "d=\"M1.000000,3.000000 L3.000000,3.000000 L3.000000,3.000000 L3.000000,5.000000 L3.000000,5.000000"
              " L1.000000,5.000000 L1.000000,5.000000 L1.000000,3.000000 L1.000000,3.000000\"");
    // With a radius the straight runs keep their length; only the named corners are curves.
    EXPECT_EQ(drawSVGPointWithSize(QSizeF(2, 2), QPointF(1, 3), 0.25f, TopRightCorner).toStdString(),
              "d=\"M1.000000,3.000000 L2.500000,3.000000 C2.750000,3.000000,3.000000,3.250000,3.000000,3.500000"
              " L3.000000,4.500000 L3.000000,5.000000 L1.500000,5.000000 L1.000000,5.000000 L1.000000,3.500000"
              " L1.000000,3.000000\"");
    // The rotated form appends its transform only for an angle above 0.
    EXPECT_TRUE(drawSVGPointWithSize(QSizeF(2, 2), QPointF(1, 3), 0, 0, 45, QPointF(0.5, 1))
                    .endsWith("3.000000\" transform=\"rotate(45 2.000000 5.000000)\""));
    EXPECT_FALSE(drawSVGPointWithSize(QSizeF(2, 2), QPointF(1, 3), 0, 0, 0, QPointF(0.5, 1)).contains("transform"));
}

TEST(SvgExportTest, ClassicStyleRoundsOnlyWithAPointRadius)
{
    const std::vector<std::uint8_t> mask = maskWith({{10, 10}});
    FixedRandomSource random(0);
    const std::vector<QByteArray> square = svgModuleShapes(geometry21(2), mask.data(), random);
    ASSERT_EQ(square.size(), 1u);
    EXPECT_EQ(square[0].toStdString(),
              "<path " + drawSVGPointWithSize(QSizeF(2, 2), QPointF(24, 24), 0, 0).toStdString() +
                  " fill=\"#000\" />\n");
    const std::vector<QByteArray> round = svgModuleShapes(geometry21(2, 0, 0.5f), mask.data(), random);
    ASSERT_EQ(round.size(), 1u);
    EXPECT_EQ(round[0].toStdString(),
              "<path " + drawSVGPointWithSize(QSizeF(2, 2), QPointF(24, 24), 0.5f, AllCorners).toStdString() +
                  " fill=\"#000\" />\n");
}

TEST(SvgExportTest, ChainedPairGetsTwoSquaresAndTwoLinks)
{
    const std::vector<std::uint8_t> mask = maskWith({{4, 6}, {5, 6}});
    FixedRandomSource random(0);
    const std::vector<QByteArray> shapes = svgModuleShapes(geometry21(10, 2, 0.2f), mask.data(), random);
    ASSERT_EQ(shapes.size(), 4u);
    EXPECT_EQ(join(shapes),
              "<rect fill=\"#000\" x=\"60.500000\" y=\"80.500000\" width=\"9.000000\" height=\"9.000000\" "
              "rx=\"2.000000\" />\n"
              "<rect fill=\"#000\" x=\"65.000000\" y=\"82.500000\" width=\"5.000000\" height=\"5.000000\" />\n"
              "<rect fill=\"#000\" x=\"70.500000\" y=\"80.500000\" width=\"9.000000\" height=\"9.000000\" "
              "rx=\"2.000000\" />\n"
              "<rect fill=\"#000\" x=\"70.000000\" y=\"82.500000\" width=\"5.000000\" height=\"5.000000\" />\n");
}

TEST(SvgExportTest, TriangledStyleTurnsIsolatedModulesByTheirPosition)
{
    struct Case
    {
        QRPoint module;
        const char* rotation;
    };
    const Case cases[] = {
        {{2, 9}, "rotate(-180 "}, // row 9, column 2
        {{1, 8}, "rotate(0 "},
        {{3, 9}, "rotate(-270 "},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> mask = maskWith({c.module});
        FixedRandomSource random(0);
        const std::vector<QByteArray> shapes = svgModuleShapes(geometry21(10, 8), mask.data(), random);
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_TRUE(shapes[0].contains(c.rotation)) << shapes[0].toStdString();
    }
}

TEST(SvgExportTest, TriangledStyleTurnsAModuleWithOneNeighbourTowardsIt)
{
    // (column, row) of the module and of its only neighbour, and the expected turn of the first shape.
    struct Case
    {
        QRPoint module;
        QRPoint neighbour;
        const char* rotation;
    };
    const Case cases[] = {
        {{10, 10}, {10, 11}, "rotate(0 "},
        {{10, 10}, {9, 10}, "rotate(90 "},
        {{10, 10}, {10, 9}, "rotate(180 "},
        {{10, 10}, {11, 10}, "rotate(270 "},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> mask = maskWith({c.module, c.neighbour});
        FixedRandomSource random(0);
        const std::vector<QByteArray> shapes = svgModuleShapes(geometry21(10, 8), mask.data(), random);
        ASSERT_EQ(shapes.size(), 2u);
        const QByteArray& first = c.neighbour.y < c.module.y || c.neighbour.x < c.module.x ? shapes[1] : shapes[0];
        EXPECT_TRUE(first.contains(c.rotation)) << first.toStdString();
    }
}

TEST(SvgExportTest, DiagonalRunsAreOneBarOrOneBarPerModule)
{
    // Three modules on an anti-diagonal: down and to the left from (row 5, column 9).
    const std::vector<std::uint8_t> mask = maskWith({{9, 5}, {8, 6}, {7, 7}});
    FixedRandomSource random(0);
    const std::vector<QByteArray> down = svgModuleShapes(geometry21(10, 12, 0.5f), mask.data(), random);
    ASSERT_EQ(down.size(), 1u);
    const float length = 3 * std::sqrt(2 * 10.0f * 10.0f);
    // Anchored at the lowest module: x − 0.25p − 2p, y + p/1.4 + 2p of the first module (110, 70).
    const QPointF anchor(110 - 2.5 - 20, 70 + 10 / 1.4 + 20);
    EXPECT_EQ(down[0].toStdString(),
              "<path " +
                  drawSVGPointWithSize(QSizeF(length, 6), anchor, 0.5f, AllCorners, 315, QPointF(0, 0)).toStdString() +
                  " fill=\"#000\" />\n");
    const std::vector<QByteArray> across = svgModuleShapes(geometry21(10, 13, 0.5f), mask.data(), random);
    EXPECT_EQ(across.size(), 3u);
}

TEST(SvgExportTest, StripedStylesCoverTheirAxis)
{
    const std::vector<std::uint8_t> mask = maskWith({{10, 10}});
    FixedRandomSource random(0);
    EXPECT_EQ(join(svgModuleShapes(geometry21(10, 11, 0.1f), mask.data(), random)),
              "<rect fill=\"#000\" x=\"120.500000\" y=\"120.000000\" width=\"9.000000\" height=\"10.000000\" "
              "rx=\"1.000000\" />\n");
    EXPECT_EQ(join(svgModuleShapes(geometry21(10, 10, 0.1f), mask.data(), random)),
              "<rect fill=\"#000\" x=\"120.500000\" y=\"120.500000\" width=\"9.000000\" height=\"9.000000\" "
              "rx=\"1.000000\" />\n");
}

TEST(SvgExportTest, RotatedStyleDrawsOneAnglePerModule)
{
    const std::vector<std::uint8_t> mask = maskWith({{10, 10}});
    FixedRandomSource random(3); // 3 − 15
    EXPECT_EQ(
        join(svgModuleShapes(geometry21(10, 7), mask.data(), random)),
        "<rect fill=\"#000\" x=\"120.500000\" y=\"120.500000\" width=\"9.000000\" height=\"9.000000\" rx=\"0.000000\""
        " transform=\"rotate(-12 125.250000 125.250000)\" />\n");
}

TEST(SvgExportTest, FullRoundedStyleFillsTheInsideCorners)
{
    // An L of three: the light module at (row 11, column 11) has dark right, lower and lower-right
    // neighbours.
    const std::vector<std::uint8_t> mask = maskWith({{12, 11}, {11, 12}, {12, 12}});
    FixedRandomSource random(0);
    const std::vector<QByteArray> shapes = svgModuleShapes(geometry21(10, 5, 0.5f), mask.data(), random);
    ASSERT_EQ(shapes.size(), 4u);
    EXPECT_EQ(shapes[0].toStdString(),
              "<path d=\"M135.000000,140.000000 C137.500000,140.000000,140.000000,137.500000,140.000000,135.000000"
              " L140.000000,140.000000 L135.000000,140.000000 Z\" fill=\"#000\" transform=\"rotate(0 135.000000 "
              "135.000000)\" />\n");
    // Without a radius there are no fillets.
    EXPECT_EQ(svgModuleShapes(geometry21(10, 5, 0), mask.data(), random).size(), 3u);
}

TEST(SvgExportTest, FilletsTurnTowardsTheirDarkCorner)
{
    // The light module at (row 10, column 10) with three dark modules around one of its corners.
    struct Case
    {
        std::vector<QRPoint> dark;
        const char* rotation;
    };
    const Case cases[] = {
        {{{11, 10}, {10, 11}, {11, 11}}, "transform=\"rotate(0 125.000000 125.000000)\""},
        {{{11, 10}, {10, 9}, {11, 9}}, "transform=\"rotate(270 125.000000 125.000000)\""},
        {{{9, 10}, {10, 9}, {9, 9}}, "transform=\"rotate(180 125.000000 125.000000)\""},
        {{{9, 10}, {10, 11}, {9, 11}}, "transform=\"rotate(90 125.000000 125.000000)\""},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> mask = maskWith(c.dark);
        FixedRandomSource random(0);
        std::vector<QByteArray> fillets;
        for (const QByteArray& shape : svgModuleShapes(geometry21(10, 5, 0.5f), mask.data(), random)) {
            if (shape.contains("transform"))
                fillets.push_back(shape);
        }
        ASSERT_EQ(fillets.size(), 1u) << c.rotation;
        EXPECT_TRUE(fillets[0].contains(c.rotation)) << fillets[0].toStdString();
    }
    // On the last column the missing right neighbour counts as light: only the left-hand fillet.
    const std::vector<std::uint8_t> edge = maskWith({{19, 10}, {20, 11}, {19, 11}});
    FixedRandomSource random(0);
    std::vector<QByteArray> fillets;
    for (const QByteArray& shape : svgModuleShapes(geometry21(10, 5, 0.5f), edge.data(), random)) {
        if (shape.contains("transform"))
            fillets.push_back(shape);
    }
    ASSERT_EQ(fillets.size(), 1u);
    EXPECT_TRUE(fillets[0].contains("transform=\"rotate(90 225.000000 125.000000)\"")) << fillets[0].toStdString();
}

TEST(SvgExportTest, LeafStyleShapesByNeighbours)
{
    struct Case
    {
        std::vector<QRPoint> dark; // the first one is the module looked at, in row 10
        std::string shape;
    };
    const Case cases[] = {
        {{{10, 10}},
         "<path d=\"M120.000000,130.000000 C130.000000,130.000000,130.000000,125.000000,130.000000,120.000000"
         " C120.000000,120.000000,120.000000,125.000000,120.000000,130.000000 Z\" fill=\"#000\" />\n"},
        {{{10, 10}, {10, 11}},
         "<path d=\"M120.000000,130.000000 L130.000000,130.000000 L130.000000,120.000000"
         " C125.000000,120.000000,120.000000,125.000000,120.000000,130.000000 Z\" fill=\"#000\""
         " transform=\"rotate(0 125.000000 125.000000)\" />\n"},
        {{{10, 10}, {9, 10}, {11, 10}},
         "<rect fill=\"#000\" x=\"120.000000\" y=\"120.000000\" width=\"10.000000\" height=\"10.000000\" />\n"},
        {{{10, 10}, {11, 10}, {10, 11}},
         "<path " + drawSVGPointWithSize(QSizeF(10, 10), QPointF(120, 120), 0.5f, TopLeftCorner).toStdString() +
             " fill=\"#000\" />\n"},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> mask = maskWith(c.dark);
        FixedRandomSource random(0);
        const std::vector<QByteArray> shapes = svgModuleShapes(geometry21(10, 9, 0.5f), mask.data(), random);
        // Row 10 comes first; the module looked at is the leftmost dark one of it.
        const std::size_t index = c.dark.size() == 3 && c.dark[1].x < 10 ? 1 : 0;
        ASSERT_GT(shapes.size(), index);
        EXPECT_EQ(shapes[index].toStdString(), c.shape);
    }
}

TEST(SvgExportTest, TilesStyleWritesFourSmallSquares)
{
    const std::vector<std::uint8_t> mask = maskWith({{10, 10}});
    FixedRandomSource random(0);
    EXPECT_EQ(join(svgModuleShapes(geometry21(10, 6, 0.1f), mask.data(), random)),
              "<rect fill=\"#000\" x=\"120.500000\" y=\"120.500000\" width=\"4.500000\" height=\"4.500000\" "
              "rx=\"1.000000\" />\n"
              "<rect fill=\"#000\" x=\"120.500000\" y=\"125.500000\" width=\"4.500000\" height=\"4.500000\" "
              "rx=\"1.000000\" />\n"
              "<rect fill=\"#000\" x=\"125.500000\" y=\"120.500000\" width=\"4.500000\" height=\"4.500000\" "
              "rx=\"1.000000\" />\n"
              "<rect fill=\"#000\" x=\"125.500000\" y=\"125.500000\" width=\"4.500000\" height=\"4.500000\" "
              "rx=\"1.000000\" />\n");
}

TEST(SvgExportTest, SeasonalStylesLeaveRoomForTheirImages)
{
    // An isolated module, a pair, and two pupil modules of the top-left finder.
    const std::vector<std::uint8_t> mask = maskWith({{10, 10}, {12, 12}, {13, 12}, {3, 3}, {3, 4}});
    FixedRandomSource random(0);
    EXPECT_EQ(svgModuleShapes(geometry21(10, 0), mask.data(), random).size(), 5u);
    EXPECT_EQ(svgModuleShapes(geometry21(10, 4), mask.data(), random).size(), 4u); // the isolated one left out
    EXPECT_EQ(svgModuleShapes(geometry21(10, 3), mask.data(), random).size(), 2u); // the pupil modules too
}

// --- Finder shapes ---------------------------------------------------------------------------------

TEST(SvgExportTest, FinderShapesTakeTheirIdsFinderByFinder)
{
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
    const std::vector<SvgClipShape> circles = drawControlPointsStyleSVG(geometry21(2, 0, 0, 7), 0);
    EXPECT_EQ(circles[1].shape.toStdString(),
              "<circle cx=\"11.000000\" cy=\"11.000000\" r=\"3.500000\" fill=\"#000\" />\n");
}

TEST(SvgExportTest, ValentineFindersHaveRingsOnly)
{
    for (qint32 style = 1; style <= 9; ++style) {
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
    EXPECT_EQ(rings[5].shape.toStdString(),
              "<circle cx=\"19.500000\" cy=\"5.500000\" r=\"2.000000\" fill=\"#000\" />\n");
    EXPECT_TRUE(rings[0].shape.startsWith("<path d=\"M7.000000,2.000000 "));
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
    const Case cases[] = {{0, 0, 0, 0}, {0, 0, 1, 3}, {0, 0, 3, 3}, {0, 0, 4, 0}, {10, 0, 0, 6}, {10, 3, 0, 3}};
    for (const Case& c : cases) {
        const std::vector<SvgClipShape> shapes =
            drawControlPointsStyleSVG(geometry21(2, c.pixelStyle, 0.5f, c.finderStyle), c.colorType);
        ASSERT_EQ(shapes.size(), c.count) << c.finderStyle << " " << c.colorType;
        if (c.count > 0) {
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
    ASSERT_EQ(generator.qrCode()->version, 1);
    QRDraw draw;
    draw.setPixelResolution(1);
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
    const QByteArray opaque = exportToBytes(draw);
    const QByteArray clear = exportToBytes(draw, true);
    EXPECT_TRUE(clear.contains("<linearGradient id=\"backgroundColor\""));
    EXPECT_TRUE(opaque.contains("<rect fill=\"url(#backgroundColor)\""));
    EXPECT_FALSE(clear.contains("<rect fill=\"url(#backgroundColor)\""));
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
    draw.setControlPointsColor(Color::fromSrgb(0, 0, 1));
    draw.setControlPointsColor2(Color::fromSrgb(0, 1, 0));
    draw.setControlPointsColor3(Color::fromSrgb(1, 0, 1));
    draw.setQRCode(symbol.code(), noPoints(), finderPoints21());
    expectFixture(exportToBytes(draw), QStringLiteral("finder-3-eye-rings.svg"));

    // Colour type 2 colours the alignment centres too; area 0 the pupils.
    draw.setControlPointsStyle(9);
    draw.setControlPoints(2);
    draw.setHasControlPointsBorder(0);
    draw.setQRCode(symbol.code(), pointsOf({{10, 10}}), finderPoints21());
    expectFixture(exportToBytes(draw), QStringLiteral("finder-9-eye-pupils.svg"));
}

TEST(SvgExportTest, BitmapLogoIsCentredAndFitted)
{
    QImage logo(100, 50, QImage::Format_ARGB32);
    logo.fill(Qt::blue);
    const std::optional<SvgLogoFrame> frame = svgLogoFrame(geometry21(1), logo, std::nullopt, 30);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->rect, QRectF(11, 11.75, 3, 1.5));

    const MatrixSymbol symbol(sparseRows());
    QRDraw draw;
    draw.setPixelResolution(1);
    draw.setNsLogoImage(logo);
    draw.setLogoSizeNum(30);
    draw.setQRCode(symbol.code(), noPoints(), finderPoints21());
    const QByteArray svg = exportToBytes(draw);
    const qsizetype start = svg.indexOf("<g id=\"logo\">\n");
    ASSERT_GT(start, svg.indexOf("<g id=\"cely_qr_kod\">")); // layout 0: over the code
    const QByteArray element = svg.mid(start, svg.indexOf("</g>\n", start) - start);
    const QRegularExpressionMatch match =
        QRegularExpression(
            QStringLiteral("base64,([A-Za-z0-9+/=]+)\" x=\"11.000000\" y=\"11.750000\" width=\"3.000000\""
                           " height=\"1.500000\" />"))
            .match(QString::fromLatin1(element));
    ASSERT_TRUE(match.hasMatch()) << element.toStdString();
    const QImage embedded = QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG");
    EXPECT_EQ(embedded.size(), QSize(100, 50));
    EXPECT_EQ(embedded.pixel(50, 25), qRgb(0, 0, 255));

    // Under the code for layout 1, nothing at all without an image.
    draw.setLogoLayout(1);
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
    const std::optional<SvgLogoFrame> wide = svgLogoFrame(DrawGeometry::make(33, 1), image, QSizeF(200, 100), 100);
    ASSERT_TRUE(wide);
    EXPECT_DOUBLE_EQ(wide->rect.width() / wide->naturalSize.width(), 0.165);
    EXPECT_DOUBLE_EQ(wide->rect.height() / wide->naturalSize.height(), 0.165);
    // Without sizes the document is an imageResolution square.
    const std::optional<SvgLogoFrame> square = svgLogoFrame(DrawGeometry::make(33, 1), image, QSizeF(0, 0), 100);
    EXPECT_EQ(square->naturalSize, QSizeF(37, 37));
    // One size missing: the image's side stands in.
    const std::optional<SvgLogoFrame> half = svgLogoFrame(DrawGeometry::make(33, 1), image, QSizeF(80, 0), 100);
    EXPECT_EQ(half->naturalSize, QSizeF(80, 20));
    // No logo of empty size.
    EXPECT_FALSE(svgLogoFrame(DrawGeometry::make(33, 1), image, std::nullopt, 0));
}

TEST(SvgExportTest, LeadingNumbersOfAttributeTexts)
{
    struct Case
    {
        const char* text;
        double value;
    };
    const Case cases[] = {{"200px", 200}, {" 100", 100}, {"12.5mm", 12.5}, {"+3", 3},
                          {"-4", -4},     {"px", 0},     {"", 0},          {"1e2", 100}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(SvgExportTest, SvgLogoRootElementIsEmbeddedWithoutItsProlog)
{
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY secret SYSTEM \"file:///etc/passwd\">\n"
                           "<!ENTITY name \"Wux\">\n]>\n"
                           "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xi=\"http://www.w3.org/2001/XInclude\" "
                           "width=\"200px\" height=\"100px\"><text>&name; &secret;</text>"
                           "<xi:include href=\"/etc/hostname\" parse=\"text\"/><!-- kept --></svg>\n";
    QSizeF size;
    const QByteArray root = svgRootElementText(xml, &size);
    EXPECT_EQ(size, QSizeF(200, 100));
    EXPECT_TRUE(root.startsWith("<svg"));
    EXPECT_TRUE(root.contains("<text>Wux </text>")) << root.toStdString();
    EXPECT_TRUE(root.contains("<!-- kept -->"));
    EXPECT_TRUE(root.contains("include href=\"/etc/hostname\""));
    EXPECT_FALSE(root.contains("ENTITY"));
    EXPECT_FALSE(root.contains("root:"));
    EXPECT_FALSE(root.contains("&secret;"));
    EXPECT_TRUE(isWellFormed(root));
    EXPECT_TRUE(svgRootElementText("<html><svg/></html>", &size).isEmpty());
}

TEST(SvgExportTest, SvgLogoIsPlacedThroughTheDesign)
{
    Customization customization;
    QImage image(50, 50, QImage::Format_ARGB32);
    image.fill(Qt::green);
    customization.logo()->setImage(image);
    customization.logo()->setSize(100);
    customization.logo()->setSvgDocument(*SvgDocument::fromData(readFixture(QStringLiteral("logos/logo.svg"))));
    QRGenerator generator;
    generator.setStringToEncode(QStringLiteral("Wux"));
    QRDraw draw;
    draw.setCustomization(&customization);
    setSymbol(draw, generator);
    const QByteArray svg = exportToBytes(draw);
    const float pr = draw.pixelResolution();
    // A 100-unit square fitted into the box of (21 − 16) modules.
    const double scale = 5 * double(pr) / 100;
    const double left = (25 * double(pr) - 5 * double(pr)) / 2;
    EXPECT_TRUE(svg.contains(
        svgText("<g id=\"logo\" transform=\"translate(%f,%f) scale(%f,%f)\">\n<svg", {left, left, scale, scale})))
        << svg.left(2000).toStdString();
    EXPECT_TRUE(isWellFormed(svg));
    // The embedded logo is drawn.
    const QImage rendered = rasterize(svg);
    ASSERT_FALSE(rendered.isNull());
    EXPECT_EQ(rendered.pixel(rendered.width() / 2, rendered.height() / 2), qRgb(0x26, 0x46, 0x53));
}

TEST(SvgExportTest, SeasonalImagesSitOnIsolatedModulesAndFinders)
{
    const MatrixSymbol symbol(sparseRows());
    QRDraw draw;
    draw.setPixelResolution(7);
    draw.setPixelStyle(3);
    draw.setSeasonalSeedSource([] { return 5u; });
    draw.setQRCode(symbol.code(), noPoints(), finderPoints21());
    const QByteArray hearts = exportToBytes(draw);
    // One isolated module (row 10, column 10) and three finders.
    EXPECT_EQ(hearts.count("<image xlink:href=\"data:image/png;base64,"), 4);
    EXPECT_TRUE(
        hearts.contains("\" x=\"83.000000\" y=\"83.000000\" width=\"9.000000\" height=\"9.000000\" >\n</image>\n"));
    EXPECT_TRUE(
        hearts.contains("\" x=\"23.000000\" y=\"23.000000\" width=\"31.000000\" height=\"33.000000\" >\n</image>\n"));
    EXPECT_EQ(exportToBytes(draw), hearts); // the same seed picks the same images

    draw.setPixelStyle(4);
    const QByteArray eggs = exportToBytes(draw);
    EXPECT_EQ(eggs.count("<image "), 1);
    EXPECT_TRUE(
        eggs.contains("\" x=\"83.000000\" y=\"82.000000\" width=\"9.000000\" height=\"11.571429\" >\n</image>\n"));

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
    const QByteArray svg = exportToBytes(draw);
    // The module clip paths come first and start after the three rings.
    EXPECT_TRUE(svg.contains("<g id=\"cely_qr_kod\">\n<clipPath id=\"qr_code_part_4\"><path d=\"M20.000000,28.000000 "))
        << svg.toStdString();
    EXPECT_TRUE(svg.contains("</clipPath><clipPath id=\"qr_code_part_1\"><path d=\"M14.000000,18.000000 "));
    EXPECT_FALSE(svg.contains("qr_code_part_6"));
    expectClipIdsConsistent(svg, "valentine");
    // Three finder hearts and nothing else.
    EXPECT_EQ(svg.count("<image "), 3);
    EXPECT_TRUE(
        svg.contains("\" x=\"3.000000\" y=\"3.000000\" width=\"16.000000\" height=\"18.000000\" >\n</image>\n"));
}

// --- Files ----------------------------------------------------------------------------------------

TEST(SvgExportTest, NothingIsWrittenWithoutASymbol)
{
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
        draw.setColor1(Color::black());
        if (style == 5)
            draw.setRadius(0.5f);
        setSymbol(draw, generator);
        const QImage rendered = rasterize(exportToBytes(draw));
        ASSERT_FALSE(rendered.isNull()) << "rsvg-convert failed for style " << style;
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
        FixedRandomSource random(20); // every square turned by 5 degrees
        draw.setRandomSource(&random);
        draw.setPixelStyle(style);
        draw.setControlPointsStyle(2);
        draw.setColor1(Color::black());
        setSymbol(draw, generator);
        const QImage rendered = rasterize(exportToBytes(draw));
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
        draw.setControlPoints(1);
        draw.setControlPointsColor(Color::fromSrgb(0.5, 0, 0));
        setSymbol(draw, generator);
        const QImage rendered = rasterize(exportToBytes(draw));
        ASSERT_FALSE(rendered.isNull()) << "rsvg-convert failed for finder style " << style;
        EXPECT_EQ(readQRText(rendered, draw.pixelsPerRow() + 4), "https://example.com/wux") << "finder style " << style;
    }
}

TEST(SvgExportTest, RenderedDesignedCodeScans)
{
    QRGenerator generator;
    generator.setQrErrorLevel(2);
    ASSERT_TRUE(encodeTextOfVersion(generator, 6));
    QRDraw draw;
    applyDesignedLook(draw);
    draw.setPixelResolution(6);
    draw.setColorGradientOrientation(45);
    setSymbol(draw, generator);
    const QImage rendered = rasterize(exportToBytes(draw));
    ASSERT_FALSE(rendered.isNull());
    EXPECT_EQ(readQRText(rendered, draw.pixelsPerRow() + 4), generator.stringToEncode().toStdString());
}
