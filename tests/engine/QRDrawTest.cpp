/*
 * Drives a QRDraw through its setters, hands it a symbol with setSymbol or setMatrix, then reads
 * back the final image, the layers, the module mask and the draw counters. Setters called before
 * the first symbol just leave change flags, while the symbol and later setters draw at once, so a
 * test attaches its spies and random sources first. Pixel checks use the default geometry: a
 * border of two modules and modules of 10 pixels, so module (row, column) starts at 20 + 10 *
 * column across and 20 + 10 * row down. Image rows count downward, but the outline path has y
 * upward.
 */
#include "QRDrawTestSupport.h"
#include "engine/QRDraw.h"
#include "engine/ShadowEffect.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>

#include <cmath>
#include <vector>

using namespace wux;
using namespace wux::test;

namespace {

// Red is the initial module colour and white the initial background, so tests that set no colours
// expect these two. qRgb gives alpha 255, so an equality check also demands an opaque pixel.
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlue = qRgb(0, 0, 255);

// A fully dark square matrix.
MatrixSymbol darkMatrix(int width)
{
    return MatrixSymbol(std::vector<std::string>(std::size_t(width), std::string(std::size_t(width), '#')));
}

// One dark module at (row, column) of a light 21-module matrix.
MatrixSymbol lonelyModule(int row, int column)
{
    // With the quiet zone this matrix is 25 modules wide, 250 pixels at the default module size.
    // The row and column index the strings unchecked and must lie in 0 to 20.
    std::vector<std::string> rows(21, std::string(21, '.'));
    rows[std::size_t(row)][std::size_t(column)] = '#';
    return MatrixSymbol(rows);
}

// One opaque colour throughout, so a scaled logo still shows exactly kBlue at an inner pixel.
QImage blueLogo()
{
    QImage logo(10, 10, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::blue);
    return logo;
}

// Draws a fixed sequence: each call returns `value`.
class FixedRandomSource : public RandomSource
{
public:
    explicit FixedRandomSource(std::uint32_t value)
        : m_value(value)
    {
    }
    // The value is reduced into 0 to bound - 1: a source of 15 answers 5 for a bound of 10 and 15
    // for a bound of 31. A bound of zero gives 0, since the remainder would divide by zero.
    std::uint32_t uniform(std::uint32_t bound) override
    {
        ++calls;
        return bound == 0 ? 0 : m_value % bound;
    }
    // Counts requests, those with a zero bound included, so a test can tell whether a drawing
    // consulted the source.
    int calls = 0;

private:
    std::uint32_t m_value;
};

// The counters run on over the life of a QRDraw, so the work of one change is the difference
// between two snapshots. The braces fill the result by position; a different member order in
// DrawCounts would mix up the layers.
QRDraw::DrawCounts delta(const QRDraw::DrawCounts& after, const QRDraw::DrawCounts& before)
{
    return {after.background - before.background,   after.moduleShapes - before.moduleShapes,
            after.moduleColor - before.moduleColor, after.coloredCode - before.coloredCode,
            after.composition - before.composition, after.transparentComposition - before.transparentComposition};
}

} // namespace

TEST(QRDrawTest, InitialDesignValues)
{
    QRDraw draw;
    EXPECT_EQ(draw.bgColor1(), Color::white());
    EXPECT_EQ(draw.bgColor2(), Color::fromWhite(2.0 / 3.0));
    EXPECT_EQ(draw.color1(), Color::fromSrgb(1, 0, 0));
    EXPECT_EQ(draw.color2(), Color::black());
    EXPECT_EQ(draw.controlPointsColor3(), Color::fromSrgb(1, 0, 0));
    EXPECT_EQ(draw.pixelResolution(), 10.0f);
    EXPECT_EQ(draw.radius(), 0.0f);
    EXPECT_FALSE(draw.innerShadowColor().has_value());
    EXPECT_FALSE(draw.outerShadowColor().has_value());
    // The resolution is a result of drawing, not a design value, and stays 0 until a symbol has
    // been drawn.
    EXPECT_EQ(draw.imageResolution(), 0);
    EXPECT_EQ(draw.internalDpi(), 72.0f);
    EXPECT_TRUE(draw.drawToCanvas());
    EXPECT_FALSE(draw.isDrawActive());
    EXPECT_TRUE(draw.qrCodeBezierPath().isEmpty());
    // The flags start out set, so the first symbol finds its layers marked as outdated and builds
    // them.
    const QRDraw::ChangeFlags flags = draw.changeFlags();
    EXPECT_TRUE(flags.qrCodeChanged && flags.qrCodeWidthChanged && flags.qrColorChanged && flags.backgroundChanged &&
                flags.controlPointsChanged);
}

TEST(QRDrawTest, TwentyFiveModulesAtTenPixelsMakeA290PixelImage)
{
    QRGenerator generator;
    // A version 2 symbol has 17 + 4 * 2 = 25 modules a side; with two quiet modules on either side
    // that is 29 * 10 = 290 pixels.
    ASSERT_TRUE(encodeTextOfVersion(generator, 2));
    QRDraw draw;
    // The spies and the lambda must be connected before the symbol is set, because setting it
    // draws and emits before the call returns.
    QSignalSpy resolutionSpy(&draw, &QRDraw::imageResolutionChanged);
    QSignalSpy readySpy(&draw, &QRDraw::imageReady);
    std::vector<bool> activeStates;
    // The state is read while the signal is being emitted, so the list records true at the start
    // and false at the end; a check afterwards would see just the final false.
    QObject::connect(&draw, &QRDraw::isDrawActiveChanged, [&] { activeStates.push_back(draw.isDrawActive()); });
    setSymbol(draw, generator);

    EXPECT_EQ(draw.imageResolution(), 290);
    EXPECT_EQ(draw.border(), 20.0f);
    EXPECT_EQ(draw.pixelsPerRow(), 25);
    EXPECT_EQ(resolutionSpy.count(), 1);
    EXPECT_EQ(activeStates, (std::vector<bool> {true, false}));
    ASSERT_EQ(readySpy.count(), 1);
    // The signal carries the finished picture as its first argument, which must equal the stored
    // final image.
    const QImage shown = readySpy.at(0).at(0).value<QImage>();
    EXPECT_EQ(shown.size(), QSize(290, 290));
    EXPECT_EQ(shown, draw.qrFinalImage());
    for (const QImage* layer : {&draw.imgPozadie(), &draw.imgFarba(), &draw.imgQRPixels(), &draw.imgColoredQRCode()})
        EXPECT_EQ(layer->size(), QSize(290, 290));
    // The quiet zone is 20 pixels wide: the top-left finder starts at (20, 20).
    EXPECT_EQ(shown.pixel(19, 25), kWhite);
    // Pixels 19 and 20 straddle the edge of the quiet zone, so a border wrong by a single pixel
    // fails here, first across and then down.
    EXPECT_EQ(shown.pixel(20, 25), kRed);
    EXPECT_EQ(shown.pixel(25, 19), kWhite);
    EXPECT_EQ(shown.pixel(25, 20), kRed);
}

TEST(QRDrawTest, ModulePixelsFollowTheMatrix)
{
    const QRcode* code = nullptr;
    QRGenerator generator;
    generator.setStringToEncode(QStringLiteral("Hello"));
    // The pointer belongs to the generator and stays valid until its next encoding, so the text is
    // not changed while the loops read the modules.
    code = generator.qrCode();
    ASSERT_NE(code, nullptr);
    QRDraw draw;
    setSymbol(draw, generator);
    const QImage image = draw.qrFinalImage();
    ASSERT_FALSE(image.isNull());
    for (int row = 0; row < code->width; ++row) {
        for (int column = 0; column < code->width; ++column) {
            // The low bit of a module byte says whether it is dark; the higher bits carry other
            // information and must be masked off.
            const bool dark = code->data[row * code->width + column] & 1;
            ASSERT_EQ(moduleCentre(draw, image, row, column), dark ? kRed : kWhite) << row << "," << column;
        }
    }
    // The outline of the last drawing covers the dark modules; y is upward.
    const float pr = draw.pixelResolution();
    // The vertical coordinate is mirrored for the y-up path: in a 250-pixel image the first
    // module's centre is at x = 20 + 5 = 25 and y = 250 - 20 - 5 = 225. This module is a finder
    // corner, dark in a real symbol.
    const QPointF topLeftModule(draw.border() + pr / 2, draw.imageResolution() - draw.border() - pr / 2);
    EXPECT_TRUE(draw.qrCodeBezierPath().contains(topLeftModule));
}

TEST(QRDrawTest, ZXingReadsThePixelStyles)
{
    // Left out: the gapped styles 1 and 7, whose finders drawn in the module style ZXing does not find
    // (read with solid finders below), and the seasonal styles (read with their images below).

    QRGenerator generator;
    generator.setQrErrorLevel(1);
    generator.setStringToEncode(QStringLiteral("https://example.com/wux"));
    for (const qint32 style : {0, 2, 5, 6, 8, 9, 10, 11, 12, 13}) {
        for (const Color& colour : {Color::fromSrgb(1, 0, 0), Color::black()}) {
            QRDraw draw;
            draw.setPixelStyle(style);
            draw.setColor1(colour);
            if (style == 5)
                draw.setRadius(0.5f);
            setSymbol(draw, generator);
            // The added 4 is the quiet zone in modules. A 25-module symbol is thus read at 29 * 4
            // = 116 pixels, whatever size it was drawn at.
            EXPECT_EQ(readQRText(draw.qrFinalImage(), draw.pixelsPerRow() + 4), "https://example.com/wux")
                << "pixel style " << style;
        }
    }
}

TEST(QRDrawTest, ZXingReadsTheSeasonalStylesWithTheirImages)
{
    // The hearts and eggs of our own resources fill the modules these styles leave free.
    QRGenerator generator;
    generator.setQrErrorLevel(1);
    generator.setStringToEncode(QStringLiteral("https://example.com/wux"));
    for (const qint32 style : {3, 4}) {
        QRDraw draw;
        // A constant seed keeps the chosen images from varying between runs. It is set before the
        // symbol because the seed is requested during drawing.
        draw.setSeasonalSeedSource([] { return 7u; });
        draw.setPixelStyle(style);
        draw.setColor1(Color::black());
        setSymbol(draw, generator);
        EXPECT_EQ(readQRText(draw.qrFinalImage(), draw.pixelsPerRow() + 4), "https://example.com/wux")
            << "pixel style " << style;
    }
}

TEST(QRDrawTest, ZXingReadsTheGappedStylesWithSolidFinders)
{
    // The 1-pixel gaps of styles 1 and 7 split finder patterns drawn in the module style into separate
    // squares, whose runs ZXing's finder search does not take for finders (not even at full size); the
    // data modules read fine once the finders are solid.
    QRGenerator generator;
    generator.setQrErrorLevel(1);
    generator.setStringToEncode(QStringLiteral("https://example.com/wux"));
    // The renderer receives just the address, so the source is declared outside the loops and
    // outlives the QRDraw objects using it. Its sequence runs on from one combination to the next,
    // while the fixed seed makes the whole run repeatable.
    DefaultRandomSource random(11);
    for (const qint32 style : {1, 7}) {
        for (const qint32 finderStyle : {1, 2, 6}) {
            QRDraw draw;
            draw.setRandomSource(&random);
            draw.setPixelStyle(style);
            draw.setControlPointsStyle(finderStyle);
            draw.setRadius(0.25f);
            setSymbol(draw, generator);
            EXPECT_EQ(readQRText(draw.qrFinalImage(), draw.pixelsPerRow() + 4), "https://example.com/wux")
                << "pixel style " << style << ", finder style " << finderStyle;
        }
    }
}

TEST(QRDrawTest, ZXingReadsTheDesignedCode)
{
    QRGenerator generator;
    generator.setQrErrorLevel(2);
    ASSERT_TRUE(encodeTextOfVersion(generator, 10));
    // The helper chooses the text to reach the wanted version, so the expected result is taken
    // from the generator instead of being written out here.
    const std::string text(generator.stringToEncode().toStdString());
    QRDraw draw;
    // The look is applied before the symbol, so the whole design is rendered in a single drawing.
    applyDesignedLook(draw);
    setSymbol(draw, generator);
    EXPECT_EQ(readQRText(draw.qrFinalImage(), draw.pixelsPerRow() + 4), text);
}

TEST(QRDrawTest, NothingIsDrawnWithoutASymbolOrPointLists)
{
    QRDraw draw;
    QSignalSpy readySpy(&draw, &QRDraw::imageReady);
    // Three ways of being incomplete follow: no symbol yet, then a symbol lacking one point list,
    // then lacking the other. Empty lists are enough to draw, null ones are not.
    EXPECT_TRUE(draw.draw().isNull());
    const MatrixSymbol symbol = darkMatrix(21);
    draw.setQRCode(symbol.code(), nullptr, noPoints());
    EXPECT_TRUE(draw.draw().isNull());
    draw.setQRCode(symbol.code(), noPoints(), nullptr);
    EXPECT_TRUE(draw.draw().isNull());
    EXPECT_EQ(readySpy.count(), 0);
    // Untouched counters show that drawing stops before the first layer, not merely that the
    // result is thrown away.
    EXPECT_EQ(draw.drawCounts(), QRDraw::DrawCounts {});
    EXPECT_EQ(draw.imageResolution(), 0);
}

TEST(QRDrawTest, NullSymbolLeavesNoSymbol)
{
    QRDraw draw;
    const MatrixSymbol symbol = darkMatrix(21);
    setMatrix(draw, symbol);
    ASSERT_TRUE(draw.hasQRCode());
    // Passing null drops the symbol held before; it is not ignored in favour of the old one.
    draw.setQRCode(nullptr, noPoints(), noPoints());
    EXPECT_FALSE(draw.hasQRCode());
    EXPECT_TRUE(draw.draw().isNull());
}

TEST(QRDrawTest, KeepsItsOwnCopyOfTheSymbol)
{
    QRDraw draw;
    {
        // The inner scope destroys the matrix before the checks, so a renderer keeping just the
        // pointer would read freed memory.
        MatrixSymbol symbol = MatrixSymbol::light(21);
        symbol.setDark(10, 10);
        setMatrix(draw, symbol);
    }
    // The caller's matrix is gone; a redraw still shows its module.
    draw.setRadius(0);
    // The module's centre is at 20 + 10 * 10 + 5 = 125 both ways. Its right neighbour at 135 must
    // stay white, which rules out a picture that is simply red.
    EXPECT_EQ(moduleCentre(draw, draw.qrFinalImage(), 10, 10), kRed);
    EXPECT_EQ(moduleCentre(draw, draw.qrFinalImage(), 10, 11), kWhite);
}

TEST(QRDrawTest, SizesOutsideTheBoundsDrawNothing)
{
    struct Case
    {
        int width;
        float pixelResolution;
    };
    // The first three sizes lie below the minimum of one pixel. NaN fails ordinary comparisons, so
    // a plain "less than 1" test would let it through. The last case asks for (200 + 4) * 100 =
    // 20400 pixels a side, beyond the upper bound.
    const Case cases[] = {{21, 0.5f}, {21, 0.0f}, {21, -4.0f}, {21, std::nanf("")}, {200, 100.0f}};
    for (const Case& c : cases) {
        QRDraw draw;
        QSignalSpy readySpy(&draw, &QRDraw::imageReady);
        draw.setPixelResolution(c.pixelResolution);
        const MatrixSymbol symbol = MatrixSymbol::light(c.width);
        setMatrix(draw, symbol);
        EXPECT_TRUE(draw.qrFinalImage().isNull()) << c.pixelResolution;
        EXPECT_EQ(readySpy.count(), 0);
        // A refused drawing must not leave the active state set, or a listener would wait for an
        // end that never comes.
        EXPECT_FALSE(draw.isDrawActive());
        EXPECT_EQ(draw.imageResolution(), 0);
    }
    // The smallest module size that draws: 1 pixel.
    QRDraw draw;
    draw.setPixelResolution(1);
    const MatrixSymbol symbol = MatrixSymbol::light(21);
    setMatrix(draw, symbol);
    // 21 modules and 4 quiet ones at one pixel make 25 pixels.
    EXPECT_EQ(draw.qrFinalImage().width(), 25);
}

TEST(QRDrawTest, CanvasDrawingCanBeTurnedOff)
{
    QRDraw draw;
    draw.setDrawToCanvas(false);
    QSignalSpy readySpy(&draw, &QRDraw::imageReady);
    const MatrixSymbol symbol = darkMatrix(21);
    setMatrix(draw, symbol);
    // Turning the canvas off silences the signal but not the drawing: the final image is still
    // made and can be fetched.
    EXPECT_EQ(readySpy.count(), 0);
    EXPECT_FALSE(draw.qrFinalImage().isNull());
}

TEST(QRDrawTest, DesignChangesBeforeTheFirstSymbolOnlySetFlags)
{
    QRDraw draw;
    draw.setColor1(Color::fromSrgb(0, 0, 1));
    draw.setBgStyle(2);
    draw.setPixelStyle(5);
    draw.setLogoLayout(2);
    EXPECT_EQ(draw.drawCounts(), QRDraw::DrawCounts {});
    const MatrixSymbol symbol = darkMatrix(21);
    setMatrix(draw, symbol);
    // Four setters followed by one symbol cost one pass over the layers. The last counter is for
    // the transparent composition, which is made on request and so stays 0.
    const QRDraw::DrawCounts once {1, 1, 1, 1, 1, 0};
    EXPECT_EQ(draw.drawCounts(), once);
    // Blue proves that the colour set before there was a symbol was kept for the first drawing.
    EXPECT_EQ(moduleCentre(draw, draw.qrFinalImage(), 4, 4), kBlue);
}

TEST(QRDrawTest, EachChangeRedrawsOnlyItsLayers)
{
    // Pairs one setter call with the layers it may redraw. The change runs on a renderer that has
    // already drawn, so the initial build of the layers does not blur the count.
    struct Case
    {
        const char* name;
        std::function<void(QRDraw&)> change;
        QRDraw::DrawCounts redrawn; // background, shapes, colour, coloured code, composition
    };
    // A 1 means the layer is redrawn exactly once, a 0 that the cached one is reused. Costs differ
    // by setter: a corner radius touches the shapes but keeps the colour layer, while a shadow
    // angle redraws both even though no shadow colour is set. A new module size changes the image
    // size, so the cached layers no longer fit.
    const Case cases[] = {
        {"module colour", [](QRDraw& d) { d.setColor1(Color::black()); }, {0, 0, 1, 1, 1, 0}},
        {"module fill angle", [](QRDraw& d) { d.setColorGradientOrientation(90); }, {0, 0, 1, 1, 1, 0}},
        // The coloured code is recomposed while the finder flag stays set (no finder colouring).
        {"background colour", [](QRDraw& d) { d.setBgColor1(Color::black()); }, {1, 0, 0, 1, 1, 0}},
        {"corner radius", [](QRDraw& d) { d.setRadius(0.5f); }, {0, 1, 0, 1, 1, 0}},
        {"logo image", [](QRDraw& d) { d.setNsLogoImage(blueLogo()); }, {0, 1, 0, 1, 1, 0}},
        {"pixel style", [](QRDraw& d) { d.setPixelStyle(1); }, {0, 1, 1, 1, 1, 0}},
        {"shadow", [](QRDraw& d) { d.setOuterShadowAngle(90); }, {0, 1, 1, 1, 1, 0}},
        {"finder style", [](QRDraw& d) { d.setControlPointsStyle(2); }, {0, 1, 1, 1, 1, 0}},
        {"finder colour", [](QRDraw& d) { d.setControlPointsColor(Color::black()); }, {0, 0, 1, 1, 1, 0}},
        {"module size", [](QRDraw& d) { d.setPixelResolution(12); }, {1, 1, 1, 1, 1, 0}},
    };
    QRGenerator generator;
    for (const Case& c : cases) {
        QRDraw draw;
        setSymbol(draw, generator);
        // Taken after the first drawing, which has already raised the counters that delta
        // subtracts.
        const QRDraw::DrawCounts before = draw.drawCounts();
        c.change(draw);
        EXPECT_EQ(delta(draw.drawCounts(), before), c.redrawn) << c.name;
    }
}

TEST(QRDrawTest, FinderColouringEndsTheRecompositionOfTheCode)
{
    QRGenerator generator;
    QRDraw draw;
    draw.setControlPoints(1);
    setSymbol(draw, generator);
    // With finder colouring switched on the drawing clears this flag. In a plain design it stays
    // set and makes the coloured code count as outdated at the next change.
    EXPECT_FALSE(draw.changeFlags().controlPointsChanged);
    const QRDraw::DrawCounts before = draw.drawCounts();
    draw.setBgColor1(Color::black());
    // Compared with the background row of the table above, the fourth counter falls from 1 to 0:
    // just the background and the composition are made again.
    EXPECT_EQ(delta(draw.drawCounts(), before), (QRDraw::DrawCounts {1, 0, 0, 0, 1, 0}));
}

TEST(QRDrawTest, InnerShadowRedrawsTheColourLayerWithTheShapes)
{
    QRGenerator generator;
    QRDraw draw;
    draw.setInnerShadowColor(Color::black());
    draw.setHasInnerShadow(1);
    setSymbol(draw, generator);
    const QRDraw::DrawCounts before = draw.drawCounts();
    draw.setRadius(0.5f);
    // Without an inner shadow a new radius leaves the colour layer alone. Here the third counter
    // is 1 as well, because the shadow follows the outlines of the modules.
    EXPECT_EQ(delta(draw.drawCounts(), before), (QRDraw::DrawCounts {0, 1, 1, 1, 1, 0}));
}

TEST(QRDrawTest, LinearModuleFillRunsFromTopToBottom)
{
    const MatrixSymbol symbol = darkMatrix(25);
    // Each tuple holds the angle and the side where the first colour must appear: the top at 0
    // degrees, the right at 90.
    for (const auto& [angle, topRed, rightRed] : {std::tuple {0, true, false}, std::tuple {90, false, true}}) {
        QRDraw draw;
        draw.setColorStyle(1);
        draw.setColor1(Color::fromSrgb(1, 0, 0));
        draw.setColor2(Color::black());
        draw.setColorGradientOrientation(angle);
        setMatrix(draw, symbol);
        const QImage image = draw.qrFinalImage();
        // Red and black differ just in the red channel, so it alone measures the position along
        // the fill. The probed centres lie 25 pixels inside the 290-pixel image, hence limits of
        // 220 and 35 instead of the pure 255 and 0. Across the fill the two sides must agree
        // within 2.
        const int top = qRed(moduleCentre(draw, image, 0, 12));
        const int bottom = qRed(moduleCentre(draw, image, 24, 12));
        const int left = qRed(moduleCentre(draw, image, 12, 0));
        const int right = qRed(moduleCentre(draw, image, 12, 24));
        if (topRed) {
            EXPECT_GT(top, 220);
            EXPECT_LT(bottom, 35);
            EXPECT_NEAR(left, right, 2);
        }
        if (rightRed) {
            EXPECT_GT(right, 220);
            EXPECT_LT(left, 35);
            EXPECT_NEAR(top, bottom, 2);
        }
    }
}

TEST(QRDrawTest, OuterShadowIsCastByTheDesignAngle)
{
    const MatrixSymbol symbol = lonelyModule(10, 10);
    // The module's cell covers image columns and rows 120 to 129.
    struct Case
    {
        int angle;
        QPoint shaded;
        QPoint unshaded;
    };
    // Each probe lies two pixels outside the cell: 129 + 2 = 131 on one side and 120 - 2 = 118 on
    // the other. An offset of 2.5 pixels pushes the shadow over one probe and away from the
    // opposite one. Angles run clockwise from upward.
    const Case cases[] = {
        {90, {131, 125}, {118, 125}},  // to the right
        {270, {118, 125}, {131, 125}}, // to the left
        {0, {125, 118}, {125, 131}},   // upward: smaller image rows
        {180, {125, 131}, {125, 118}}, // downward
    };
    for (const Case& c : cases) {
        QRDraw draw;
        draw.setOuterShadowColor(Color::black());
        draw.setOuterShadowSize(2.5f);
        draw.setOuterShadowAngle(c.angle);
        draw.setHasOuterShadow(1);
        setMatrix(draw, symbol);
        const QImage image = draw.qrFinalImage();
        // The blur can tint both sides a little, so the two probes are compared with each other by
        // a margin of 40 rather than with fixed values. A lower red value means more shadow on the
        // white background.
        EXPECT_LT(qRed(image.pixel(c.shaded)) + 40, qRed(image.pixel(c.unshaded))) << c.angle;
        // The module is drawn over its own shadow, so its centre keeps the pure colour.
        EXPECT_EQ(image.pixel(125, 125), kRed);
    }
}

TEST(QRDrawTest, OuterShadowUsesOffsetAndBlurOfTheModuleSize)
{
    const MatrixSymbol symbol = lonelyModule(10, 10);
    QRDraw draw;
    // The alpha of 0.5 differs on purpose from the opaque black in the expected picture: equality
    // shows that the shadow's strength does not depend on it.
    draw.setOuterShadowColor(Color::fromSrgb(0, 0, 0, 0.5));
    draw.setOuterShadowSize(2.5f);
    draw.setOuterShadowAngle(90);
    draw.setHasOuterShadow(1);
    setMatrix(draw, symbol);
    // The same composition made by hand: offset 2.5 pixels to the right, blur 10 / 3, opaque black.
    QImage expected(250, 250, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The expected picture is painted with y upward too, so images go in through the upright
    // helper; a plain drawImage would turn them over.
    painter.setTransform(yUpTransform(250));
    drawImageUpright(painter, QRectF(0, 0, 250, 250), draw.imgPozadie());
    ShadowParameters shadow;
    // At 90 degrees the whole distance of 2.5 pixels goes into x and none into y.
    shadow.offset = QPointF(2.5, 0);
    // A third of the 10-pixel module size, so the blur follows the module size and not the shadow
    // size.
    shadow.blurRadius = 10.0 / 3.0;
    shadow.color = Qt::black;
    drawImageWithShadow(painter, QRectF(0, 0, 250, 250), draw.imgColoredQRCode(), shadow);
    // The painter has to finish before the image it paints on is compared.
    painter.end();
    // The comparison is exact, so render hints, drawing order and shadow values must all match
    // those of the renderer; a close result is not enough.
    EXPECT_EQ(draw.qrFinalImage(), expected);
}

TEST(QRDrawTest, ShadowWithoutColourOrSwitchedOffDrawsNoShadow)
{
    const MatrixSymbol symbol = lonelyModule(10, 10);
    QRDraw plain;
    setMatrix(plain, symbol);
    // A shadow needs both a colour and its switch. This renderer has the switch and a size but no
    // colour; the next has a colour and a size but no switch.
    QRDraw noColour;
    noColour.setOuterShadowSize(2.5f);
    noColour.setHasOuterShadow(1);
    setMatrix(noColour, symbol);
    QRDraw switchedOff;
    switchedOff.setOuterShadowColor(Color::black());
    switchedOff.setOuterShadowSize(2.5f);
    setMatrix(switchedOff, symbol);
    EXPECT_EQ(noColour.qrFinalImage(), plain.qrFinalImage());
    EXPECT_EQ(switchedOff.qrFinalImage(), plain.qrFinalImage());
}

TEST(QRDrawTest, InnerShadowFallsIntoTheModules)
{
    const MatrixSymbol symbol = lonelyModule(10, 10);
    QRDraw draw;
    draw.setInnerShadowColor(Color::black());
    draw.setInnerShadowSize(5);
    draw.setInnerShadowAngle(0); // upward: the light area below casts into the module's bottom
    draw.setHasInnerShadow(1);
    setMatrix(draw, symbol);
    const QImage image = draw.qrFinalImage();
    // The cell covers rows 120 to 129, so 128 is near its bottom edge, where the shadow falls, and
    // 121 near its top. The second check demands a difference of 60, which a module darkened
    // evenly would fail.
    EXPECT_LT(qRed(image.pixel(125, 128)), 150);
    EXPECT_GT(qRed(image.pixel(125, 121)), qRed(image.pixel(125, 128)) + 60);
    // Outside the module nothing changes.
    EXPECT_EQ(image.pixel(125, 135), kWhite);
    // Rows 115 and 135 are the centres of the light modules above and below; an inner shadow must
    // not spill into them.
    EXPECT_EQ(image.pixel(125, 115), kWhite);
}

TEST(QRDrawTest, LogoLayoutsDrawOverOrUnderTheCode)
{
    // 25 dark modules at 10 pixels: a square logo at size 100 is 90 pixels, from 100 to 190.
    const MatrixSymbol symbol = darkMatrix(25);
    struct Case
    {
        qint32 layout;
        QRgb centre;
        QRgb quietZone;
    };
    const Case cases[] = {
        {0, kBlue, kWhite}, // over the modules
        {1, kRed, kWhite},  // the modules cover it
        {2, kBlue, kWhite}, // the modules under it are cleared
        {3, kBlue, kWhite}, // over the (filled) modules
        {4, kRed, kBlue},   // under the code, covering the whole image
    };
    for (const Case& c : cases) {
        QRDraw draw;
        draw.setNsLogoImage(blueLogo());
        draw.setLogoSizeNum(100);
        draw.setLogoLayout(c.layout);
        setMatrix(draw, symbol);
        const QImage image = draw.qrFinalImage();
        // Pixel 145 is the centre of module 12 (20 + 120 + 5) and of the logo. Pixel (5, 5) lies
        // in the quiet zone, which just the full-size layout reaches. Pixel (75, 145) is left of
        // the logo's edge at 100, so the code shows there in every layout.
        EXPECT_EQ(image.pixel(145, 145), c.centre) << c.layout;
        EXPECT_EQ(image.pixel(5, 5), c.quietZone) << c.layout;
        EXPECT_EQ(image.pixel(75, 145), kRed) << c.layout;
    }
}

TEST(QRDrawTest, FirstDrawingClearsTheModulesUnderTheLogo)
{
    const MatrixSymbol symbol = darkMatrix(25);
    QRDraw draw;
    draw.setNsLogoImage(blueLogo());
    draw.setLogoSizeNum(100);
    draw.setLogoLayout(2);
    setMatrix(draw, symbol);
    // The mask has one byte per module, row after row, so the centre module is byte 12 * 25 + 12 =
    // 312. Zero stands for light, 16 or more for dark.
    const std::uint8_t* mask = draw.qrFilter()->filter();
    EXPECT_EQ(mask[12 * 25 + 12], 0);
    EXPECT_GE(mask[0], 16);
    EXPECT_FALSE(draw.logoTransparency().isEmpty());
    // No mirroring is needed here: 145 is the middle of 290, so the point is the same with y up or
    // down.
    EXPECT_FALSE(draw.qrCodeBezierPath().contains(QPointF(145, 145)));

    // Another layout rebuilds the mask: the modules come back.
    draw.setLogoLayout(0);
    // The mask is fetched again after the layout change; the earlier pointer is not relied on
    // across a rebuild.
    EXPECT_GE(draw.qrFilter()->filter()[12 * 25 + 12], 16);
    EXPECT_TRUE(draw.qrCodeBezierPath().contains(QPointF(145, 145)));
}

TEST(QRDrawTest, FillingLayoutMakesTheModulesUnderTheLogoDark)
{
    const MatrixSymbol symbol = MatrixSymbol::light(25);
    QRDraw draw;
    draw.setNsLogoImage(blueLogo());
    draw.setLogoSizeNum(100);
    draw.setLogoLayout(3);
    setMatrix(draw, symbol);
    EXPECT_GE(draw.qrFilter()->filter()[12 * 25 + 12], 16);
    // Byte 5 lies in the first row, far from the logo. Byte 0 would prove nothing, since that
    // corner has a fixed non-zero value even in a light matrix.
    EXPECT_EQ(draw.qrFilter()->filter()[5], 0);
    // Without a logo the mask is the symbol's.
    draw.setNsLogoImage(QImage());
    EXPECT_EQ(draw.qrFilter()->filter()[12 * 25 + 12], 0);
}

TEST(QRDrawTest, LogoSizeRebuildsTheMaskOnlyForClearingAndFillingLayouts)
{
    const MatrixSymbol symbol = darkMatrix(25);
    // Pairs of layout and expected rebuilds. Layouts 2 and 3 edit the mask by the logo's area, so
    // a new size makes it outdated; the others leave the mask alone.
    const std::pair<qint32, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 0}};
    for (const auto& [layout, rebuilds] : cases) {
        QRDraw draw;
        setMatrix(draw, symbol);
        draw.setLogoLayout(layout);
        // Read after the layout is set, because that call can rebuild the mask itself and would
        // spoil the count for the size.
        const int before = draw.maskRebuildCount();
        draw.setLogoSizeNum(50);
        EXPECT_EQ(draw.maskRebuildCount() - before, rebuilds) << layout;
    }
}

TEST(QRDrawTest, TransparentCompositionIsScaledAndTagged)
{
    QRDraw draw;
    // Without a symbol there is nothing to compose, and the result is a null image.
    EXPECT_TRUE(draw.transparentLayersWithDpi(144, 500).isNull());
    const MatrixSymbol symbol = lonelyModule(10, 10);
    setMatrix(draw, symbol);
    ASSERT_EQ(draw.imageResolution(), 250);
    const QImage image = draw.transparentLayersWithDpi(144, 500);
    ASSERT_EQ(image.size(), QSize(500, 500));
    // 500 pixels at 144 dpi are 250 points.
    const double points = 500.0 / (image.dotsPerMeterX() * 0.0254) * 72.0;
    // The resolution is stored as whole dots per metre: 144 dpi becomes 5669, which converts back
    // to about 250.01 points. The tolerance covers that rounding.
    EXPECT_NEAR(points, 250.0, 0.05);
    EXPECT_EQ(image.dotsPerMeterX(), image.dotsPerMeterY());
    // No background: transparent outside the code; the module is twice as large.
    EXPECT_EQ(qAlpha(image.pixel(10, 10)), 0);
    EXPECT_EQ(qAlpha(image.pixel(200, 200)), 0);
    // At twice the size module (10, 10) covers pixels 240 to 259, so 250 is inside it, while (200,
    // 200) falls on a light module.
    EXPECT_EQ(image.pixel(250, 250), kRed);
    EXPECT_EQ(image, draw.transparentQrCode());
    EXPECT_EQ(draw.drawCounts().transparentComposition, 1);
    // The drawn size stays.
    EXPECT_EQ(draw.imageResolution(), 250);
    EXPECT_EQ(draw.qrFinalImage().size(), QSize(250, 250));
}

TEST(QRDrawTest, TransparentCompositionBoundsItsInputs)
{
    QRDraw draw;
    const MatrixSymbol symbol = lonelyModule(10, 10);
    setMatrix(draw, symbol);
    // Zeros fall back to defaults, 500 pixels and 72 dpi, which is 72 / 0.0254 = 2834.6, rounded
    // to 2835 dots per metre. NaN as dpi falls back in the same way.
    const QImage defaults = draw.transparentLayersWithDpi(0, 0);
    EXPECT_EQ(defaults.size(), QSize(500, 500));
    EXPECT_EQ(defaults.dotsPerMeterX(), 2835); // 72 dpi
    EXPECT_EQ(draw.transparentLayersWithDpi(std::nan(""), 100).dotsPerMeterX(), 2835);
    // An oversized request is refused with a null image, not reduced to the largest size; one
    // pixel is still accepted.
    EXPECT_TRUE(draw.transparentLayersWithDpi(72, 16385).isNull());
    EXPECT_EQ(draw.transparentLayersWithDpi(72, 1).width(), 1);
}

TEST(QRDrawTest, TransparentCompositionKeepsLogoAndShadow)
{
    const MatrixSymbol symbol = darkMatrix(25);
    QRDraw draw;
    draw.setNsLogoImage(blueLogo());
    draw.setLogoSizeNum(100);
    draw.setLogoLayout(0);
    setMatrix(draw, symbol);
    // The requested 290 pixels equal the drawn size, so the logo keeps its place from 100 to 190:
    // 145 hits it and 95 lies just left of it. The quiet zone stays transparent because the
    // background is left out.
    const QImage image = draw.transparentLayersWithDpi(72, 290);
    EXPECT_EQ(image.pixel(145, 145), kBlue);
    EXPECT_EQ(image.pixel(95, 145), kRed);
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0);
}

TEST(QRDrawTest, RotatedStyleDrawsFromTheRandomSource)
{
    QRGenerator generator;
    FixedRandomSource fixed(15); // 15 − 15: no turn
    QRDraw draw;
    // Set before the symbol, since the first drawing already asks for turns. The source is
    // declared before the renderer and therefore outlives it.
    draw.setRandomSource(&fixed);
    draw.setPixelStyle(7);
    setSymbol(draw, generator);
    EXPECT_GT(fixed.calls, 0);
    const QImage first = draw.qrFinalImage();
    draw.setRadius(0);
    // A source with a constant answer makes the drawing repeatable, so the picture must not
    // change.
    EXPECT_EQ(draw.qrFinalImage(), first);
    const int calls = fixed.calls;
    draw.setRandomSource(nullptr);
    draw.setRadius(0);
    // After null is passed the old source must not be consulted again, so its count stands still.
    EXPECT_EQ(fixed.calls, calls);
}

TEST(QRDrawTest, SeasonalImagesAreSeededPerDrawingOfTheCode)
{
    QRGenerator generator;
    int seeds = 0;
    QRDraw draw;
    // The counter is captured by reference and has to outlive the renderer, which keeps the
    // function.
    draw.setSeasonalSeedSource([&seeds] {
        ++seeds;
        return std::uint32_t(7);
    });
    setSymbol(draw, generator);
    EXPECT_EQ(seeds, 0);
    draw.setPixelStyle(3);
    EXPECT_EQ(seeds, 1);
    draw.setBgColor1(Color::black());
    // A background change recomposes the coloured code as long as the finder flag is set, and that
    // drawing asks for a seed of its own.
    EXPECT_EQ(seeds, 2);
    draw.setPixelStyle(0);
    // Going back to a style without images draws again but requests no seed.
    EXPECT_EQ(seeds, 2);
}
