#include "QRDrawTestSupport.h"
#include "engine/FinderShapes.h"
#include "engine/ModuleShapes.h"
#include "engine/QRDraw.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>
#include <string>
#include <vector>

using namespace wux;
using namespace wux::test;

namespace {

// Every module of the rotated style turns by the same angle, so two renderers draw alike.
class SameAngle : public RandomSource
{
public:
    std::uint32_t uniform(std::uint32_t bound) override { return bound == 0 ? 0 : 21 % bound; }
};

QImage logoImage()
{
    QImage logo(40, 30, QImage::Format_ARGB32);
    logo.fill(QColor(0, 128, 255, 200));
    QPainter painter(&logo);
    painter.fillRect(8, 8, 20, 12, Qt::yellow);
    return logo;
}

using Change = std::function<void(QRDraw&)>;

struct Step
{
    const char* name;
    Change change;
};

// A renderer that takes every change as it comes (and keeps what it can), and the same design drawn
// afresh by a new renderer after each change: both must show the very same pixels.
class CachedAndFresh
{
public:
    CachedAndFresh()
    {
        m_small.setStringToEncode(QStringLiteral("Kept layers"));
        m_other.setStringToEncode(QStringLiteral("https://example.com/another/code"));
        prepare(m_cached);
        applyDesignedLook(m_cached);
        m_history.push_back([](QRDraw& d) { applyDesignedLook(d); });
        show(m_cached);
    }

    void apply(const Step& step)
    {
        step.change(m_cached);
        m_history.push_back(step.change);
    }

    void showOtherSymbol()
    {
        m_showsOther = !m_showsOther;
        show(m_cached);
    }

    // The pixels of a new renderer given the whole history before its one drawing.
    void expectFreshLooksAlike(const std::string& where)
    {
        QRDraw fresh;
        prepare(fresh);
        for (const Change& change : m_history)
            change(fresh);
        show(fresh);
        ASSERT_FALSE(m_cached.qrFinalImage().isNull()) << where;
        EXPECT_TRUE(m_cached.qrFinalImage() == fresh.qrFinalImage()) << where;
        EXPECT_TRUE(m_cached.imgColoredQRCode() == fresh.imgColoredQRCode()) << where;
        EXPECT_TRUE(m_cached.imgFarba() == fresh.imgFarba()) << where;
        EXPECT_TRUE(m_cached.qrCodeBezierPath() == fresh.qrCodeBezierPath()) << where;
        EXPECT_TRUE(m_cached.transparentLayersWithDpi(72, 0) == fresh.transparentLayersWithDpi(72, 0)) << where;
    }

    QRDraw& cached() { return m_cached; }

private:
    void prepare(QRDraw& draw)
    {
        draw.setDrawToCanvas(false);
        draw.setRandomSource(&m_sameAngle);
        draw.setSeasonalSeedSource([] { return 20240214u; });
    }

    void show(QRDraw& draw) { setSymbol(draw, m_showsOther ? m_other : m_small); }

    SameAngle m_sameAngle;
    QRGenerator m_small;
    QRGenerator m_other;
    bool m_showsOther = false;
    QRDraw m_cached;
    std::vector<Change> m_history;
};

} // namespace

// Each sequence is applied to one renderer step by step; after every step its picture, its layers
// and its outline must be those of a renderer that draws the design once. A layer kept where it
// should have been made anew shows up as a difference.
TEST(QRDrawCacheTest, KeptLayersLookLikeAFreshDrawingAfterEveryChange)
{
    struct Sequence
    {
        const char* name;
        std::vector<Step> steps;
    };
    const Color blue = Color::fromSrgb(0.1, 0.2, 0.6);
    const Color green = Color::fromSrgb(0.1, 0.4, 0.1);
    const std::vector<Sequence> sequences = {
        {"colour, shadow angle, style, colour again",
         {{"colour", [=](QRDraw& d) { d.setColor1(blue); }},
          {"inner shadow angle", [](QRDraw& d) { d.setInnerShadowAngle(135); }},
          {"outer shadow angle", [](QRDraw& d) { d.setOuterShadowAngle(300); }},
          {"style", [](QRDraw& d) { d.setPixelStyle(2); }},
          {"colour again", [=](QRDraw& d) { d.setColor1(green); }}}},
        {"shadow colours, lengths and switches",
         {{"inner colour", [](QRDraw& d) { d.setInnerShadowColor(Color::fromSrgb(0.6, 0, 0)); }},
          {"outer colour", [](QRDraw& d) { d.setOuterShadowColor(Color::fromSrgb(0, 0, 0.5, 0.4)); }},
          {"outer length", [](QRDraw& d) { d.setOuterShadowSize(4.0f); }},
          {"inner length", [](QRDraw& d) { d.setInnerShadowSize(0.5f); }},
          {"inner colour none", [](QRDraw& d) { d.setInnerShadowColor(std::nullopt); }},
          {"colour", [=](QRDraw& d) { d.setColor1(blue); }},
          {"inner colour back", [](QRDraw& d) { d.setInnerShadowColor(Color::black()); }},
          {"outer off", [](QRDraw& d) { d.setHasOuterShadow(0); }},
          {"outer on", [](QRDraw& d) { d.setHasOuterShadow(1); }}}},
        {"shadows off while the shapes change",
         {{"inner off", [](QRDraw& d) { d.setHasInnerShadow(0); }},
          {"outer off", [](QRDraw& d) { d.setHasOuterShadow(0); }},
          {"radius", [](QRDraw& d) { d.setRadius(0.5f); }},
          {"tiles", [](QRDraw& d) { d.setPixelStyle(6); }},
          {"inner on", [](QRDraw& d) { d.setHasInnerShadow(1); }},
          {"outer on", [](QRDraw& d) { d.setHasOuterShadow(1); }},
          {"colour", [=](QRDraw& d) { d.setColor1(green); }}}},
        {"background and module size",
         {{"background colour", [](QRDraw& d) { d.setBgColor1(Color::fromSrgb(1, 1, 0.8)); }},
          {"translucent background", [](QRDraw& d) { d.setBgColor2(Color::fromSrgb(0.2, 0.3, 0.9, 0.4)); }},
          {"module size", [](QRDraw& d) { d.setPixelResolution(12); }},
          {"colour", [=](QRDraw& d) { d.setColor1(blue); }},
          {"module size back", [](QRDraw& d) { d.setPixelResolution(10); }},
          {"opaque background", [](QRDraw& d) { d.setBgColor2(Color::fromSrgb(0.9, 0.9, 1)); }}}},
        {"seasonal styles, rotated and stripes",
         {{"hearts", [](QRDraw& d) { d.setPixelStyle(3); }},
          {"colour", [=](QRDraw& d) { d.setColor1(blue); }},
          // A new seed is drawn with at the next drawing.
          {"colour with another seed",
           [=](QRDraw& d) {
               d.setSeasonalSeedSource([] { return 7u; });
               d.setColor1(green);
           }},
          {"eggs", [](QRDraw& d) { d.setPixelStyle(4); }},
          {"rotated", [](QRDraw& d) { d.setPixelStyle(7); }},
          {"diagonal stripes", [](QRDraw& d) { d.setPixelStyle(13); }},
          {"basic", [](QRDraw& d) { d.setPixelStyle(0); }}}},
        {"finder patterns",
         {{"finder style", [](QRDraw& d) { d.setControlPointsStyle(2); }},
          {"finder colours", [](QRDraw& d) { d.setControlPoints(3); }},
          {"second eye colour", [](QRDraw& d) { d.setControlPointsColor2(Color::fromSrgb(0, 0.5, 0)); }},
          {"whole finders", [](QRDraw& d) { d.setHasControlPointsBorder(1); }},
          {"finders like modules", [](QRDraw& d) { d.setControlPointsStyle(0); }}}},
        {"logo layouts",
         {{"logo over the code",
           [](QRDraw& d) {
               d.setNsLogoImage(logoImage());
               d.setLogoSizeNum(20);
               d.setLogoLayout(0);
           }},
          {"under the code", [](QRDraw& d) { d.setLogoLayout(1); }},
          {"clearing the modules", [](QRDraw& d) { d.setLogoLayout(2); }},
          {"colour", [=](QRDraw& d) { d.setColor1(blue); }},
          {"filling the modules", [](QRDraw& d) { d.setLogoLayout(3); }},
          {"bigger", [](QRDraw& d) { d.setLogoSizeNum(30); }},
          {"no logo", [](QRDraw& d) { d.setNsLogoImage(QImage()); }}}},
    };
    for (const Sequence& sequence : sequences) {
        CachedAndFresh pair;
        pair.expectFreshLooksAlike(std::string(sequence.name) + ": first drawing");
        for (const Step& step : sequence.steps) {
            pair.apply(step);
            pair.expectFreshLooksAlike(std::string(sequence.name) + ": " + step.name);
        }
        // A new symbol, then a colour change on it.
        pair.showOtherSymbol();
        pair.expectFreshLooksAlike(std::string(sequence.name) + ": other symbol");
        pair.apply({"colour on the other symbol", [](QRDraw& d) { d.setColor2(Color::fromSrgb(0.3, 0, 0.3)); }});
        pair.expectFreshLooksAlike(std::string(sequence.name) + ": colour on the other symbol");
    }
}

// A colour change, a shadow's colour, angle or length and the background only recolour and compose:
// the blurred shadows are kept. A change of the shapes, a new symbol and a new module size blur
// again.
TEST(QRDrawCacheTest, ShadowsAreBlurredAgainOnlyWhenTheShapesChange)
{
    struct Case
    {
        const char* name;
        Change change;
        int blurs;
    };
    const Case cases[] = {
        {"module colour", [](QRDraw& d) { d.setColor1(Color::black()); }, 0},
        {"module fill style", [](QRDraw& d) { d.setColorStyle(4); }, 0},
        {"background", [](QRDraw& d) { d.setBgColor1(Color::fromSrgb(1, 1, 0.7)); }, 0},
        {"inner shadow colour", [](QRDraw& d) { d.setInnerShadowColor(Color::fromSrgb(0.5, 0, 0)); }, 0},
        {"outer shadow angle", [](QRDraw& d) { d.setOuterShadowAngle(90); }, 0},
        {"outer shadow length", [](QRDraw& d) { d.setOuterShadowSize(5.0f); }, 0},
        {"finder colour", [](QRDraw& d) { d.setControlPointsColor(Color::black()); }, 0},
        {"corner radius", [](QRDraw& d) { d.setRadius(0.5f); }, 2},
        {"pixel style", [](QRDraw& d) { d.setPixelStyle(1); }, 2},
        {"module size", [](QRDraw& d) { d.setPixelResolution(12); }, 2},
        {"finder style", [](QRDraw& d) { d.setControlPointsStyle(3); }, 2},
    };
    QRGenerator generator;
    generator.setStringToEncode(QStringLiteral("Blurred once"));
    for (const Case& c : cases) {
        QRDraw draw;
        draw.setDrawToCanvas(false);
        applyDesignedLook(draw);
        setSymbol(draw, generator);
        EXPECT_EQ(draw.shadowBlurCount(), 2) << c.name;
        c.change(draw);
        EXPECT_EQ(draw.shadowBlurCount() - 2, c.blurs) << c.name;
    }
    // Another symbol casts other shadows.
    QRDraw draw;
    draw.setDrawToCanvas(false);
    applyDesignedLook(draw);
    setSymbol(draw, generator);
    QRGenerator other;
    other.setStringToEncode(QStringLiteral("Blurred twice"));
    setSymbol(draw, other);
    EXPECT_EQ(draw.shadowBlurCount(), 4);
}

// Every redraw of the rotated style turns its modules anew, so its shadows are blurred anew; the
// seasonal styles place their images anew for each seed.
TEST(QRDrawCacheTest, ShapesDrawnAnewCastNewShadows)
{
    QRGenerator generator;
    QRDraw rotated;
    rotated.setDrawToCanvas(false);
    applyDesignedLook(rotated);
    rotated.setPixelStyle(7);
    setSymbol(rotated, generator);
    const int before = rotated.shadowBlurCount();
    rotated.setInnerShadowAngle(90);
    EXPECT_EQ(rotated.shadowBlurCount() - before, 2);

    QRDraw hearts;
    hearts.setDrawToCanvas(false);
    applyDesignedLook(hearts);
    std::uint32_t seed = 1;
    hearts.setSeasonalSeedSource([&seed] { return seed; });
    hearts.setPixelStyle(3);
    setSymbol(hearts, generator);
    const int first = hearts.shadowBlurCount();
    hearts.setColor1(Color::black());
    EXPECT_EQ(hearts.shadowBlurCount(), first) << "same seed";
    seed = 2;
    hearts.setColor1(Color::white());
    EXPECT_EQ(hearts.shadowBlurCount() - first, 1) << "the outer shadow of the new images";
}

// The outline is made when asked for, from what the shapes were drawn with: the outline of the
// module routine, turned by the same angles, followed by the finder outlines.
TEST(QRDrawCacheTest, OutlineMadeLaterIsTheOutlineOfTheDrawing)
{
    QRGenerator generator;
    generator.setStringToEncode(QStringLiteral("Outline later"));
    for (int style = 0; style <= 13; ++style) {
        SameAngle same;
        QRDraw draw;
        draw.setDrawToCanvas(false);
        draw.setRandomSource(&same);
        draw.setRadius(0.25f);
        draw.setControlPointsStyle(style % 2 == 0 ? 0 : 5);
        draw.setPixelStyle(style);
        setSymbol(draw, generator);
        const DrawGeometry g = DrawGeometry::make(draw.pixelsPerRow(), draw.pixelResolution(), draw.radius(), style,
                                                  draw.controlPointsStyle());
        SameAngle again;
        QPainterPath expected = moduleShapesPath(g, draw.qrFilter()->filter(), again);
        expected.setFillRule(Qt::WindingFill);
        QImage scratch(g.imageResolution, g.imageResolution, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&scratch);
        drawControlPointsStyle(painter, g, draw.mainControlPoints().get(), expected);
        painter.end();
        EXPECT_TRUE(draw.qrCodeBezierPath() == expected) << "style " << style;
        EXPECT_GT(draw.qrCodeBezierPath().elementCount(), 0) << "style " << style;
    }
}
