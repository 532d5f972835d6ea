/*
 * Checks how a QRDraw follows a Customization: binding copies the design's values into the
 * renderer, and later changes of the design or its parts reach it through the binding. Most tests
 * give the renderer a symbol first, because without one nothing is drawn, then take the draw
 * counters as a baseline and compare them after a change. So they check both the values and how
 * much work each change costs. The last tests cover rebinding, unbinding, a design destroyed while
 * bound and a design bound before there is a symbol.
 */
#include "QRDrawTestSupport.h"
#include "document/Customization.h"
#include "engine/QRDraw.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <vector>

using namespace wux;
using namespace wux::test;

namespace {

const Color kBlue = Color::fromSrgb(0, 0, 1);
const Color kGreen = Color::fromSrgb(0, 1, 0);

// A design whose values all differ from the renderer's initial ones.
void designEverything(Customization& c)
{
    c.setPixelSize(20);
    c.setCornerRadius(0.25f);
    c.setPixelStyleType(6);
    c.pixelFill()->setColor1(kBlue);
    c.pixelFill()->setColor2(kGreen);
    c.pixelFill()->setStyleType(3);
    c.pixelFill()->setAngle(45);
    // The background takes the two module colours the other way round, so a value copied from the
    // wrong fill shows up.
    c.backgroundFill()->setColor1(kGreen);
    c.backgroundFill()->setColor2(kBlue);
    c.backgroundFill()->setStyleType(4);
    c.backgroundFill()->setAngle(90);
    // The renderer has other names for these: the colour override type is read back as
    // controlPoints and the fill override type as hasControlPointsBorder.
    c.allignmentPatterns()->setPrimaryEyeColor(kBlue);
    c.allignmentPatterns()->setEyeColor2(kGreen);
    c.allignmentPatterns()->setEyeColor3(Color::white());
    c.allignmentPatterns()->setColorOverrideType(3);
    c.allignmentPatterns()->setStyleType(4);
    c.allignmentPatterns()->setFillOverrideType(2);
    c.logo()->setSize(40);
    c.logo()->setOverlayLayoutType(1);
    // Width and height differ, so the size read back also tells them apart.
    QImage logo(4, 2, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::blue);
    c.logo()->setImage(logo);
    c.innerShadow()->setColor(kGreen);
    c.innerShadow()->setLength(1.5f);
    c.innerShadow()->setIsUsed(true);
    c.innerShadow()->setAngle(30);
    c.outerShadow()->setColor(kBlue);
    c.outerShadow()->setLength(3.5f);
    c.outerShadow()->setIsUsed(true);
    c.outerShadow()->setAngle(60);
}

} // namespace

// No symbol is set here, so the values must be copied by the binding itself and not by a drawing.
TEST(QRDrawBindingTest, BindingCopiesEveryDesignValue)
{
    Customization c;
    designEverything(c);
    QRDraw draw;
    draw.setCustomization(&c);
    EXPECT_EQ(draw.customization(), &c);
    EXPECT_EQ(draw.pixelResolution(), 20.0f);
    EXPECT_EQ(draw.radius(), 0.25f);
    EXPECT_EQ(draw.pixelStyle(), 6);
    EXPECT_EQ(draw.color1(), kBlue);
    EXPECT_EQ(draw.color2(), kGreen);
    EXPECT_EQ(draw.colorStyle(), 3);
    EXPECT_EQ(draw.colorGradientOrientation(), 45);
    EXPECT_EQ(draw.bgColor1(), kGreen);
    EXPECT_EQ(draw.bgColor2(), kBlue);
    EXPECT_EQ(draw.bgStyle(), 4);
    EXPECT_EQ(draw.bgGradientOrientation(), 90);
    EXPECT_EQ(draw.controlPointsColor(), kBlue);
    EXPECT_EQ(draw.controlPointsColor2(), kGreen);
    EXPECT_EQ(draw.controlPointsColor3(), Color::white());
    EXPECT_EQ(draw.controlPoints(), 3);
    EXPECT_EQ(draw.controlPointsStyle(), 4);
    EXPECT_EQ(draw.hasControlPointsBorder(), 2);
    EXPECT_EQ(draw.logoSizeNum(), 40);
    EXPECT_EQ(draw.logoLayout(), 1);
    EXPECT_EQ(draw.nsLogoImage().size(), QSize(4, 2));
    EXPECT_EQ(draw.innerShadowColor(), std::optional<Color>(kGreen));
    EXPECT_EQ(draw.innerShadowSize(), 1.5f);
    // The design's switch is a bool, the renderer's a number: true arrives as 1.
    EXPECT_EQ(draw.hasInnerShadow(), 1);
    EXPECT_EQ(draw.innerShadowAngle(), 30);
    EXPECT_EQ(draw.outerShadowColor(), std::optional<Color>(kBlue));
    EXPECT_EQ(draw.outerShadowSize(), 3.5f);
    EXPECT_EQ(draw.hasOuterShadow(), 1);
    EXPECT_EQ(draw.outerShadowAngle(), 60);
}

TEST(QRDrawBindingTest, BindingDrawsExactlyOnce)
{
    QRGenerator generator;
    Customization c;
    designEverything(c);
    QRDraw draw;
    // The symbol comes before the binding, so that binding has something to draw; the baseline
    // below leaves out what this step drew.
    setSymbol(draw, generator);
    std::vector<bool> resetStates;
    QObject::connect(&draw, &QRDraw::resetInProgressChanged, [&] { resetStates.push_back(draw.resetInProgress()); });
    QSignalSpy readySpy(&draw, &QRDraw::imageReady);
    const int before = draw.drawCounts().composition;
    draw.setCustomization(&c);
    EXPECT_EQ(draw.drawCounts().composition - before, 1);
    EXPECT_EQ(readySpy.count(), 1);
    // One reset brackets the whole copy, true at its start and false at its end, which is how many
    // changed values can end in a single composition.
    EXPECT_EQ(resetStates, (std::vector<bool> {true, false}));
    // Drawn with the design: 20 pixels per module.
    EXPECT_EQ(draw.imageResolution(), 21 * 20 + 80);
}

TEST(QRDrawBindingTest, SameCustomizationAgainDoesNothing)
{
    QRGenerator generator;
    Customization c;
    QRDraw draw;
    setSymbol(draw, generator);
    draw.setCustomization(&c);
    // Taken after the first binding, which may draw; from here on no counter may move.
    const QRDraw::DrawCounts before = draw.drawCounts();
    draw.setCustomization(&c);
    EXPECT_EQ(draw.drawCounts(), before);
}

TEST(QRDrawBindingTest, DesignChangesRedrawTheirLayers)
{
    QRGenerator generator;
    Customization c;
    QRDraw draw;
    setSymbol(draw, generator);
    draw.setCustomization(&c);
    QRDraw::DrawCounts before = draw.drawCounts();
    c.pixelFill()->setColor1(kBlue);
    EXPECT_EQ(draw.color1(), kBlue);
    EXPECT_EQ(draw.drawCounts().moduleColor - before.moduleColor, 1);
    EXPECT_EQ(draw.drawCounts().composition - before.composition, 1);
    // A colour leaves the background and the module shapes valid, so both are kept and only the
    // colour layer and the composition are made anew.
    EXPECT_EQ(draw.drawCounts().background, before.background);
    EXPECT_EQ(draw.drawCounts().moduleShapes, before.moduleShapes);
    EXPECT_EQ(moduleCentre(draw, draw.qrFinalImage(), 0, 0), qRgb(0, 0, 255));

    before = draw.drawCounts();
    c.setPixelSize(6);
    EXPECT_EQ(draw.pixelResolution(), 6.0f);
    // The frame grows with the modules: 24 is 4 * 6, as 80 is 4 * 20 in the test above, so the
    // image is 25 modules wide, here 150 pixels.
    EXPECT_EQ(draw.imageResolution(), 21 * 6 + 24);
    EXPECT_EQ(draw.drawCounts().background - before.background, 1);
}

TEST(QRDrawBindingTest, LogoSizeRebuildsTheMaskOnlyInClearingAndFillingLayouts)
{
    QRGenerator generator;
    // Each pair is a layout and the mask rebuilds expected from one change of the logo size: one
    // for layouts 2 and 3, none for the others.
    const std::pair<qint64, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 0}};
    for (const auto& [layout, rebuilds] : cases) {
        Customization c;
        // The layout is set before the binding, so any rebuild it causes falls before the
        // baseline.
        c.logo()->setOverlayLayoutType(layout);
        QRDraw draw;
        setSymbol(draw, generator);
        draw.setCustomization(&c);
        const int before = draw.maskRebuildCount();
        c.logo()->setSize(80);
        EXPECT_EQ(draw.logoSizeNum(), 80);
        EXPECT_EQ(draw.maskRebuildCount() - before, rebuilds) << layout;
    }
}

TEST(QRDrawBindingTest, FollowsAReplacedDesignObject)
{
    QRGenerator generator;
    Customization c;
    QRDraw draw;
    setSymbol(draw, generator);
    draw.setCustomization(&c);
    // A QPointer turns null when its object is destroyed, which shows below that the replaced fill
    // is not kept alive.
    QPointer<PixelFill> old = c.pixelFill();

    auto fill = std::make_unique<PixelFill>();
    // The fill is complete before it is handed over, so both new values arrive with one change and
    // cost one composition.
    fill->setColor1(kGreen);
    fill->setStyleType(2);
    const int before = draw.drawCounts().composition;
    c.setPixelFill(std::move(fill));
    EXPECT_EQ(draw.color1(), kGreen);
    EXPECT_EQ(draw.colorStyle(), 2);
    EXPECT_EQ(draw.drawCounts().composition - before, 1);
    EXPECT_TRUE(old.isNull());
    // The new object must be followed as well, not just read once when it was put in.
    c.pixelFill()->setColor2(kBlue);
    EXPECT_EQ(draw.color2(), kBlue);

    auto shadow = std::make_unique<Shadow>(4.0f);
    shadow->setIsUsed(true);
    c.setOuterShadow(std::move(shadow));
    EXPECT_EQ(draw.outerShadowSize(), 4.0f);
    EXPECT_EQ(draw.hasOuterShadow(), 1);
}

TEST(QRDrawBindingTest, UnbindingStopsFollowing)
{
    QRGenerator generator;
    Customization first;
    Customization second;
    second.pixelFill()->setColor1(kGreen);
    QRDraw draw;
    setSymbol(draw, generator);
    draw.setCustomization(&first);
    draw.setCustomization(&second);
    EXPECT_EQ(draw.color1(), kGreen);
    // Taken after the second binding. The changes to the first design below must alter neither a
    // value nor a counter.
    const QRDraw::DrawCounts before = draw.drawCounts();
    first.pixelFill()->setColor1(kBlue);
    first.setPixelSize(30);
    EXPECT_EQ(draw.color1(), kGreen);
    EXPECT_EQ(draw.drawCounts(), before);

    // Unbinding keeps the values copied last: the colour stays green though the design turns blue.
    draw.setCustomization(nullptr);
    EXPECT_EQ(draw.customization(), nullptr);
    second.pixelFill()->setColor1(kBlue);
    EXPECT_EQ(draw.color1(), kGreen);
}

TEST(QRDrawBindingTest, CustomizationThatGoesAwayEndsTheBinding)
{
    QRGenerator generator;
    QRDraw draw;
    setSymbol(draw, generator);
    {
        // The design lives in an inner scope, so it is destroyed before the renderer that is bound
        // to it.
        Customization c;
        draw.setCustomization(&c);
    }
    EXPECT_EQ(draw.customization(), nullptr);
    // The renderer keeps its symbol and still draws from its own setters once the design is gone.
    draw.setColor1(kBlue);
    EXPECT_EQ(moduleCentre(draw, draw.qrFinalImage(), 0, 0), qRgb(0, 0, 255));
}

TEST(QRDrawBindingTest, DesignBeforeTheFirstSymbolDrawsWithIt)
{
    Customization c;
    QRDraw draw;
    draw.setCustomization(&c);
    c.pixelFill()->setColor1(kBlue);
    c.backgroundFill()->setStyleType(2);
    c.setCornerRadius(0.5f);
    // Without a symbol the changes are only stored. The first symbol then draws with all of them
    // at once, and no counter goes above one.
    EXPECT_EQ(draw.drawCounts(), QRDraw::DrawCounts {});
    QRGenerator generator;
    setSymbol(draw, generator);
    EXPECT_EQ(draw.drawCounts(), (QRDraw::DrawCounts {1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(draw.radius(), 0.5f);
}
