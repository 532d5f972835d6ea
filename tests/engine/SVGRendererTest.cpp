/*
 * Tests how an SVG logo becomes a QImage: the zoom arithmetic, the parsing and rewriting of the
 * root element, and the drawing with librsvg and QtSvg. The same parameterised tests run on both
 * rasterisers, which must therefore behave alike. render() either calls its completion at once
 * with a null image or draws on a worker thread and completes later on the main thread. The tests
 * collect completions in a shared Result and use settle() before claiming that nothing more will
 * arrive.
 */
#include "engine/SVGQtSvgRenderer.h"
#include "engine/SVGRsvgRenderer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

// googletest finds PrintTo through the namespace of the argument. QSize is in the global one, so
// this cannot move into wux; without it a failed size comparison would print raw bytes.
static void PrintTo(const QSize& size, std::ostream* out)
{
    *out << size.width() << " x " << size.height();
}

namespace wux {
namespace {

using namespace Qt::StringLiterals;
using test::fixturePath;

QUrl fixtureUrl(const QString& name)
{
    return QUrl::fromLocalFile(fixturePath(u"logos/"_s + name));
}

// The file lasts only as long as the folder object, so the caller must keep that in scope while
// the URL is in use.
QUrl writeSvg(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    return QUrl::fromLocalFile(test::writeFileBytes(folder.filePath(name), bytes));
}

TEST(SVGRenderer, ZoomReachesTheMinimumAtTheScreenScale)
{
    struct Case
    {
        double width, height, scale;
        int zoom;
        // Empty where the size cannot be drawn; the zoom is still expected to have a value there.
        std::optional<QSize> pixels;
    };
    // At scale 1.5, 24 points need ceil(1000 / 24) = 42 and then 42 / 1.5 = 28, which gives 24 *
    // 28 * 1.5 = 1008 pixels. The side of 24.5 shows that pixels are rounded up: 24.5 * 41 =
    // 1004.5 becomes 1005.
    const Case cases[] = {
        // ceil(ceil(1000 / 120) / 2) = ceil(9 / 2) = 5: an area of 600 × 300 points at scale 2.
        {120, 60, 2, 5, QSize(1200, 600)},
        {120, 60, 1, 9, QSize(1080, 540)},
        {24, 24, 1, 42, QSize(1008, 1008)},
        {24, 24, 2, 21, QSize(1008, 1008)},
        {24, 24, 1.5, 28, QSize(1008, 1008)},
        // Never made smaller.
        {2400, 1200, 1, 1, QSize(2400, 1200)},
        {2400, 1200, 2, 1, QSize(4800, 2400)},
        {1000, 10, 1, 1, QSize(1000, 10)},
        {24.5, 10, 1, 41, QSize(1005, 410)},
        {100, 50, 1, 10, QSize(1000, 500)},
        {20000, 10, 1, 1, std::nullopt},
        {9000, 10, 2, 1, std::nullopt},
        {-5, 10, 1, 100, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.scale);
        // The longer side alone sets the zoom, so 1000 x 10 stays at 1 however thin it is, and -5
        // x 10 gets 100 from its height.
        EXPECT_EQ(SVGRenderer::zoom(std::max(c.width, c.height), c.scale), c.zoom);
        EXPECT_EQ(SVGRenderer::renderPixelSize(c.width, c.height, c.scale), c.pixels);
    }
    // One zero side is enough for no size, whichever it is.
    EXPECT_EQ(SVGRenderer::renderPixelSize(0, 10, 1), std::nullopt);
    EXPECT_EQ(SVGRenderer::renderPixelSize(10, 0, 1), std::nullopt);
}

TEST(SVGRenderer, ParsesTheSizeOfTheRootElement)
{
    // Declared before the table, whose rows write their files into it while they are being built.
    QTemporaryDir folder;
    struct Case
    {
        QUrl url;
        // Empty means that the input has no usable root element and parsing must leave no node.
        std::optional<QSizeF> size;
        // What the root element's start tag becomes, when checked.
        QByteArray startTag;
    };
    // A unit is dropped and not converted: 1.5e2mm is 150. A viewBox counts only with four
    // numbers, so the one with three falls back to 300 x 300. The sizes found are written back as
    // width and height, replacing percentages, so that a rasteriser reads plain numbers.
    const Case cases[] = {
        {fixtureUrl(u"sized.svg"_s), QSizeF(120, 60),
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="60">)"},
        {fixtureUrl(u"logo.svg"_s), QSizeF(100, 100), {}},
        {fixtureUrl(u"viewbox-spaces.svg"_s), QSizeF(24, 24),
         R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)"},
        {fixtureUrl(u"viewbox-commas.svg"_s), QSizeF(24, 12),
         R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0,0,24,12" width="24" height="12">)"},
        {fixtureUrl(u"viewbox-three.svg"_s), QSizeF(300, 300),
         R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24" width="300" height="300">)"},
        {fixtureUrl(u"percent.svg"_s), QSizeF(100, 50),
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="100%" height="50%" viewBox="0 0 100 50">)"},
        {fixtureUrl(u"namespaced.svg"_s), QSizeF(40, 20),
         R"(<s:svg xmlns:s="http://www.w3.org/2000/svg" width="40" height="20">)"},
        // Units and white space around the leading number; the viewBox replaces both sides.
        {writeSvg(folder, u"units.svg"_s, R"(<svg width=" 120px" height="auto" viewBox=" 0  0 10.5 5 "/>)"),
         QSizeF(10.5, 5), R"(<svg width="10.5" height="5" viewBox=" 0  0 10.5 5 "/>)"},
        {writeSvg(folder, u"exponent.svg"_s, R"(<svg width="1.5e2mm" height="+40"/>)"), QSizeF(150, 40), {}},
        // Below zero counts as a size.
        {writeSvg(folder, u"negative.svg"_s, R"(<svg width="-5" height="10"/>)"), QSizeF(-5, 10), {}},
        {writeSvg(folder, u"none.svg"_s, R"(<svg/>)"), QSizeF(300, 300), R"(<svg width="300" height="300"/>)"},
        // Pieces are split at spaces and commas only; XML reads a written tab as a space.
        {writeSvg(folder, u"tabs.svg"_s, "<svg viewBox=\"0\t0\t8\t8\"/>"), QSizeF(8, 8), {}},
        {writeSvg(folder, u"tab-references.svg"_s, "<svg viewBox=\"0&#9;0&#9;8&#9;8\"/>"), QSizeF(300, 300), {}},
        {writeSvg(folder, u"infinite.svg"_s, R"(<svg width="inf" height="20" viewBox="0 0 30 20"/>)"),
         QSizeF(30, 20),
         {}},
        {fixtureUrl(u"html.svg"_s), std::nullopt, {}},
        {writeSvg(folder, u"broken.svg"_s, R"(<svg width="10" height="10"><rect></svg>)"), std::nullopt, {}},
        {writeSvg(folder, u"empty.svg"_s, {}), std::nullopt, {}},
        {QUrl::fromLocalFile(folder.filePath(u"missing.svg"_s)), std::nullopt, {}},
        {QUrl(u"https://example.com/logo.svg"_s), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toString().toStdString());
        // A new renderer for each input, so a node from the previous one cannot hide a failed
        // parse.
        SVGRsvgRenderer renderer;
        renderer.parseSVG(c.url);
        ASSERT_EQ(renderer.hasSVGNode(), c.size.has_value());
        if (!c.size)
            continue;
        EXPECT_FLOAT_EQ(renderer.svgNodeWidth(), c.size->width());
        EXPECT_FLOAT_EQ(renderer.svgNodeHeight(), c.size->height());
        if (!c.startTag.isEmpty()) {
            // Only the first bytes are compared, so the XML must begin with the root element
            // itself, without a declaration before it.
            EXPECT_EQ(renderer.svgXML().left(c.startTag.size()).toStdString(), c.startTag.toStdString());
        }
    }
}

TEST(SVGRenderer, KeepsTheRootElementAndLeavesOutWhatReachesOutside)
{
    QTemporaryDir folder;
    // Puts what must go next to what must stay. The external entity, the script, and the file and
    // web links are to vanish, while the internal entity, the CDATA, the comment, the data URL
    // with its leading space and the link to #dot are to survive.
    const QByteArray input = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE svg [ <!ENTITY secret SYSTEM "file:///etc/passwd"> <!ENTITY name "Wux"> ]>
<?xml-stylesheet href="https://example.com/style.css"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 4 2">
  <script>alert(1)</script><text xml:space="preserve"><tspan>a</tspan> <tspan>&name; &amp; &lt;b&gt;</tspan>&secret;</text>
  <style><![CDATA[ rect { fill: red } ]]></style><!-- a note -->
  <image href="file:///etc/logo.png" width="1" height="1"/><image xlink:href="https://example.com/a.png"/>
  <image xlink:href=" data:image/png;base64,AAAA"/><use xlink:href="#dot"/><a href="https://example.com"><circle id="dot" r="1"/></a>
</svg>
)";
    SVGRsvgRenderer renderer;
    renderer.parseSVG(writeSvg(folder, u"outside.svg"_s, input));
    ASSERT_TRUE(renderer.hasSVGNode());
    // The comparison is exact, so white space counts as well. An element loses its outside link
    // but stays in place, and width and height are added from the viewBox of 4 x 2.
    EXPECT_EQ(
        renderer.svgXML().toStdString(),
        R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 4 2" width="4" height="2">
  <text xml:space="preserve"><tspan>a</tspan> <tspan>Wux &amp; &lt;b&gt;</tspan></text>
  <style><![CDATA[ rect { fill: red } ]]></style><!-- a note -->
  <image width="1" height="1"/><image/>
  <image xlink:href=" data:image/png;base64,AAAA"/><use xlink:href="#dot"/><a><circle id="dot" r="1"/></a>
</svg>)");
}

class Rasterisers : public testing::TestWithParam<const char*>
{
protected:
    std::unique_ptr<SVGRenderer> make() const
    {
        // The parameter is a char pointer; the string_view makes this compare characters instead
        // of addresses. A name other than librsvg selects QtSvg.
        if (GetParam() == std::string_view("librsvg"))
            return std::make_unique<SVGRsvgRenderer>();
        return std::make_unique<SVGQtSvgRenderer>();
    }

    // The render's result once its completion ran.
    struct Result
    {
        int calls = 0;
        QImage image;
        // Starts as true and is combined with each call, so a single completion on another thread
        // leaves it false for good.
        bool onMainThread = true;
    };

    // The completion holds its own reference to the result, so one that arrives late still writes
    // into valid memory after the test has let go.
    static SVGRenderable::Completion recordInto(std::shared_ptr<Result> result)
    {
        return [result](const QImage& image) {
            ++result->calls;
            result->image = image;
            result->onMainThread = result->onMainThread && QThread::currentThread() == qApp->thread();
        };
    }

    // The order matters: the workers have to finish before the event loop runs, or the completions
    // they post would be missed. The second turn delivers what the first may have posted. Without
    // this, a count that stayed the same would prove nothing.
    static void settle()
    {
        QThreadPool::globalInstance()->waitForDone();
        test::endEventLoopTurn();
        test::endEventLoopTurn();
    }
};

TEST_P(Rasterisers, DrawTheSvgMagnifiedOnTransparency)
{
    // The pixel sizes below hold at scale 1 only: 120 points * 9 = 1080, and 40 points * 25 =
    // 1000.
    ASSERT_EQ(SVGRenderer::backingScaleFactor(), 1.0) << "the offscreen screen";
    struct Case
    {
        QString file;
        QSize pixels;
        QPoint filled, empty;
    };
    // For the first three drawings the points lie at a quarter and three quarters of the width, so
    // an image drawn too small or shifted would miss one of them.
    const Case cases[] = {
        {u"sized.svg"_s, {1080, 540}, {270, 270}, {810, 270}},
        {u"namespaced.svg"_s, {1000, 500}, {250, 250}, {750, 250}},
        {u"viewbox-commas.svg"_s, {1008, 504}, {252, 252}, {756, 252}},
        {u"viewbox-spaces.svg"_s, {1008, 1008}, {504, 200}, {20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        auto result = std::make_shared<Result>();
        auto renderer = make();
        renderer->render(fixtureUrl(c.file), recordInto(result));
        // The completion is delivered by the event loop, which has not run yet, so the count is 0
        // here even if the worker is already done.
        EXPECT_EQ(result->calls, 0) << "drawn on a worker thread";
        ASSERT_TRUE(QTest::qWaitFor([&] { return result->calls > 0; }, 10000));
        // Gives a second, unwanted completion the chance to arrive before the count is checked.
        settle();
        EXPECT_EQ(result->calls, 1);
        EXPECT_TRUE(result->onMainThread);
        ASSERT_EQ(result->image.size(), c.pixels);
        EXPECT_EQ(result->image.pixelColor(c.filled).alpha(), 255);
        EXPECT_EQ(result->image.pixelColor(c.empty).alpha(), 0);
    }
}

TEST_P(Rasterisers, LoadNothingFromOutsideTheFile)
{
    QTemporaryDir folder;
    // Links the same opaque picture twice, as a file URL and as a bare path, each covering the
    // whole drawing. The small rectangle in the last corner belongs to the file itself.
    const QByteArray svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="10" height="10">
  <image x="0" y="0" width="10" height="10" xlink:href=")" +
        QUrl::fromLocalFile(fixturePath(u"logos/opaque.png"_s)).toEncoded() + R"("/>
  <image x="0" y="0" width="10" height="10" xlink:href=")" +
        fixturePath(u"logos/opaque.png"_s).toUtf8() + R"("/>
  <rect x="9" y="9" width="1" height="1"/>
</svg>)";
    auto result = std::make_shared<Result>();
    auto renderer = make();
    renderer->render(writeSvg(folder, u"outside.svg"_s, svg), recordInto(result));
    ASSERT_TRUE(QTest::qWaitFor([&] { return result->calls > 0; }, 10000));
    ASSERT_EQ(result->image.size(), QSize(1000, 1000));
    EXPECT_EQ(result->image.pixelColor(500, 500).alpha(), 0) << "the linked picture is not drawn";
    // The zoom is 100, so (950, 950) is the point (9.5, 9.5) inside the rectangle. Its alpha shows
    // that the drawing took place, and that the empty centre is not just a failed render.
    EXPECT_EQ(result->image.pixelColor(950, 950).alpha(), 255) << "the file's own shapes are";
}

TEST_P(Rasterisers, GiveNothingAtOnceForWhatCannotBeDrawn)
{
    QTemporaryDir folder;
    // Two inputs have no svg root to parse; the other two parse but have no size that can be
    // drawn.
    const QUrl urls[] = {
        fixtureUrl(u"html.svg"_s),
        fixtureUrl(u"truncated.png"_s),
        writeSvg(folder, u"huge.svg"_s, R"(<svg xmlns="http://www.w3.org/2000/svg" width="20000" height="10"/>)"),
        writeSvg(folder, u"negative.svg"_s, R"(<svg xmlns="http://www.w3.org/2000/svg" width="-5" height="10"/>)"),
    };
    for (const QUrl& url : urls) {
        auto result = std::make_shared<Result>();
        auto renderer = make();
        renderer->render(url, recordInto(result));
        // Already 1 when render() returns, with no event loop in between: a refusal is reported
        // within the call, so a caller must be ready for its completion before render() comes
        // back.
        EXPECT_EQ(result->calls, 1) << url.fileName().toStdString();
        EXPECT_TRUE(result->image.isNull());
        settle();
        EXPECT_EQ(result->calls, 1);
    }
}

TEST_P(Rasterisers, AnAbandonedOrReplacedRenderNeverCompletes)
{
    auto abandoned = std::make_shared<Result>();
    auto renderer = make();
    renderer->render(fixtureUrl(u"sized.svg"_s), recordInto(abandoned));
    // Destroys the renderer while its drawing may still be running. The worker has to cope with
    // this, and its finished image must be dropped.
    renderer.reset();
    settle();
    EXPECT_EQ(abandoned->calls, 0);

    auto first = std::make_shared<Result>();
    auto second = std::make_shared<Result>();
    renderer = make();
    renderer->render(fixtureUrl(u"sized.svg"_s), recordInto(first));
    // A second render on the same renderer replaces the first, whose completion must then stay
    // silent even if its drawing was done earlier.
    renderer->render(fixtureUrl(u"viewbox-spaces.svg"_s), recordInto(second));
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->calls > 0; }, 10000));
    settle();
    EXPECT_EQ(first->calls, 0);
    EXPECT_EQ(second->calls, 1);
    // The size tells the two apart: the first file would have given 1080 x 540.
    EXPECT_EQ(second->image.size(), QSize(1008, 1008));
}

// Runs each TEST_P once for each name. The names must match the comparison in make(), where a
// misspelt librsvg would quietly test QtSvg twice.
INSTANTIATE_TEST_SUITE_P(Both, Rasterisers, testing::Values("librsvg", "QtSvg"));

} // namespace
} // namespace wux
