/*
 * Checks that a RenderSnapshot taken from a QRDraw can draw the same picture later with a renderer
 * of its own, on another thread, at other sizes and into image files. The generator's symbol goes
 * into a designed QRDraw, RenderSnapshot::of() captures it, and image(), draw() or
 * writeRasterExport() work from the capture alone. The live renderer's picture is the reference,
 * compared pixel by pixel, so a change to how layers are combined must keep both paths equal.
 */
#include "QRDrawTestSupport.h"
#include "engine/LogoPlacement.h"
#include "engine/QRGenerator.h"
#include "engine/RenderSnapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// Shared by the fixture and the export test. Its 28 bytes make a version 2 symbol at the
// generator's initial level, 25 modules wide.
const QString text = u"https://example.com/snapshot"_s;

// A designed renderer with finder colours, a logo that clears modules and both shadows.
class SnapshotFixture : public ::testing::Test
{
protected:
    // googletest builds a new fixture for each test, so a test may alter the renderer without
    // affecting the next.
    void SetUp() override
    {
        generator.setStringToEncode(text);
        test::applyDesignedLook(draw);
        draw.setControlPoints(3);
        draw.setControlPointsColor(Color::fromSrgb(0.6, 0, 0));
        draw.setControlPointsColor2(Color::fromSrgb(0, 0.4, 0));
        draw.setControlPointsColor3(Color::fromSrgb(0, 0, 0.6));
        draw.setPixelStyle(5);
        QImage logo(40, 40, QImage::Format_ARGB32_Premultiplied);
        // Needed because a new QImage holds undefined pixels, which would make the pictures differ
        // from run to run.
        logo.fill(QColor(30, 60, 200));
        draw.setNsLogoImage(logo);
        draw.setLogoSizeNum(15);
        draw.setLogoLayout(2);
        // Comes after the design settings, in the same order as in the export test below.
        test::setSymbol(draw, generator);
    }

    // The count across the whole picture, as the snapshot reports it: four more than the symbol
    // has, here 25 + 4 = 29. Reading a picture back needs this number, not the symbol's own width.
    int modules() const { return generator.numberOfModules() + 4; }

    QRGenerator generator;
    QRDraw draw;
};

TEST_F(SnapshotFixture, ARendererOfItsOwnDrawsTheSamePicture)
{
    const std::optional<RenderSnapshot> snapshot = RenderSnapshot::of(draw);
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->modules(), modules());
    // Drawn at the live renderer's resolution, since the images can only be equal when a module
    // has the same size in pixels in both.
    const std::unique_ptr<QRDraw> copy = snapshot->draw(draw.pixelResolution());
    ASSERT_FALSE(copy->qrFinalImage().isNull());
    EXPECT_EQ(copy->qrFinalImage(), draw.qrFinalImage());
    EXPECT_EQ(copy->imageResolution(), draw.imageResolution());

    // A later change of the window's renderer does not reach the copy.
    draw.setColor1(Color::fromSrgb(0.8, 0, 0));
    // The snapshot draws afresh here, after the colour change. Had it kept a link to the live
    // renderer instead of its own values, the new colour would appear in both and the images would
    // match.
    EXPECT_NE(snapshot->draw(draw.pixelResolution())->qrFinalImage(), draw.qrFinalImage());
}

TEST_F(SnapshotFixture, DrawsOnAnotherThreadAtAnySide)
{
    const std::optional<RenderSnapshot> snapshot = RenderSnapshot::of(draw);
    ASSERT_TRUE(snapshot.has_value());
    // Written by the worker and read here only after wait() has returned, which orders the two
    // accesses without a lock.
    QImage image;
    // The lambda refers to the local image and snapshot, so both have to outlive the thread.
    QThread* worker = QThread::create([&] { image = snapshot->image(1001, 300, false); });
    worker->start();
    ASSERT_TRUE(worker->wait(30000));
    // A QThread must not be destroyed while it runs, hence only after the successful wait.
    delete worker;
    ASSERT_EQ(image.size(), QSize(1001, 1001));
    // QImage stores whole dots per metre: 300 dpi is 11811.02 and is kept as 11811, so the value
    // read back is slightly off and needs the tolerance.
    EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 300, 0.5);
    EXPECT_EQ(test::readQRText(image, modules()), text.toStdString());
    // The background is kept unless transparency is asked for.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(snapshot->image(400, 72, true).pixel(0, 0)), 0);
    // A side outside the range gives a null image and is not clamped. Zero and one past the
    // maximum test both ends.
    EXPECT_TRUE(snapshot->image(QRDraw::maximumImageSide + 1, 72, false).isNull());
    EXPECT_TRUE(snapshot->image(0, 72, false).isNull());
}

// An export draws once and drops each layer as it is composed; its picture is the one the live
// renderer makes and keeps, for each way the layers are combined.
TEST(RenderSnapshotTest, AnExportDrawsWhatTheLiveRendererDraws)
{
    // A design is a function run on a new renderer, so a case lists only what differs from the
    // defaults. The name goes into the failure message.
    struct Case
    {
        const char* name;
        std::function<void(QRDraw&)> design;
    };
    QImage logo(40, 40, QImage::Format_ARGB32_Premultiplied);
    // Alpha 180 lets what lies beneath shine through, so a wrong order of logo and code changes
    // the pixels.
    logo.fill(QColor(30, 60, 200, 180));
    // The two logo cases capture the logo by reference, so it must live as long as this list.
    const std::vector<Case> cases = {{"plain", [](QRDraw&) {}},
                                     {"designed look", [](QRDraw& d) { test::applyDesignedLook(d); }},
                                     {"fill and outer shadow only",
                                      [](QRDraw& d) {
                                          d.setColorStyle(1);
                                          d.setColor2(Color::fromSrgb(0, 0, 0.5));
                                          d.setOuterShadowColor(Color::black());
                                          d.setOuterShadowSize(2.5f);
                                          d.setHasOuterShadow(1);
                                      }},
                                     // Offsets of whole pixels at both sides.
                                     {"outer shadow a whole number of pixels down",
                                      [](QRDraw& d) {
                                          d.setOuterShadowColor(Color::fromSrgb(0, 0, 0.4));
                                          d.setOuterShadowSize(5);
                                          d.setHasOuterShadow(1);
                                      }},
                                     {"outer shadow a whole number of pixels to the side",
                                      [](QRDraw& d) {
                                          d.setBgStyle(2);
                                          d.setOuterShadowColor(Color::black());
                                          d.setOuterShadowSize(5);
                                          d.setOuterShadowAngle(90);
                                          d.setHasOuterShadow(1);
                                      }},
                                     {"both shadows a whole number of pixels away",
                                      [](QRDraw& d) {
                                          d.setColorStyle(2);
                                          d.setInnerShadowColor(Color::fromSrgb(0.5, 0, 0));
                                          d.setInnerShadowSize(5);
                                          d.setInnerShadowAngle(180);
                                          d.setHasInnerShadow(1);
                                          d.setOuterShadowColor(Color::black());
                                          d.setOuterShadowSize(5);
                                          d.setHasOuterShadow(1);
                                      }},
                                     {"translucent background",
                                      [](QRDraw& d) {
                                          // Alpha below one in the background means that the
                                          // normal picture, too, has translucent pixels, not only
                                          // the transparent export.
                                          d.setBgColor1(Color::fromSrgb(0.2, 0.8, 0.2, 0.5));
                                          d.setBgColor2(Color::fromSrgb(0.9, 0.9, 0.2, 0.3));
                                          d.setBgStyle(1);
                                      }},
                                     {"logo under the code",
                                      [&](QRDraw& d) {
                                          d.setNsLogoImage(logo);
                                          d.setLogoSizeNum(15);
                                          d.setLogoLayout(LogoUnderCode);
                                          d.setOuterShadowColor(Color::fromSrgb(0.3, 0, 0));
                                          d.setHasOuterShadow(1);
                                      }},
                                     {"logo over the code", [&](QRDraw& d) {
                                          d.setNsLogoImage(logo);
                                          d.setLogoSizeNum(10);
                                          d.setLogoLayout(LogoFillsModules);
                                          d.setPixelStyle(5);
                                      }}};
    QRGenerator generator;
    generator.setStringToEncode(text);
    const int modules = generator.numberOfModules() + 4;
    for (const Case& c : cases) {
        // A new renderer for each case keeps settings of the previous design from leaking in.
        QRDraw live;
        c.design(live);
        test::setSymbol(live, generator);
        // Taken once, before the loops change the live renderer's resolution, so image() has to
        // find the module size from the side alone.
        const std::optional<RenderSnapshot> snapshot = RenderSnapshot::of(live);
        ASSERT_TRUE(snapshot.has_value()) << c.name;
        // A side the module size fits and one it is scaled to.
        for (const int side : {modules * 6, 1001}) {
            for (const bool transparent : {false, true}) {
                // With 29 modules the first side is 174 pixels, 6 for each module. 1001 is no
                // multiple of 29, so the picture is drawn at another width and then scaled.
                const int moduleSize = QRDraw::exportModuleSize(side, modules);
                live.setPixelResolution(float(moduleSize));
                // The reference has two sources: the layers without background for a transparent
                // export, the finished picture otherwise.
                QImage expected = transparent ? live.transparentLayersWithDpi(72, quint32(side)) : live.qrFinalImage();
                // The scaling mode is part of what is compared. The smooth transformation has to
                // match the one in the export, or the pixels at module edges would differ.
                if (expected.width() != side)
                    expected = expected.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                const QImage image = snapshot->image(side, 72, transparent);
                ASSERT_EQ(image.size(), expected.size()) << c.name;
                // QImage's == is false for different formats even when the colours agree, so both
                // sides are converted first.
                EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                          expected.convertToFormat(QImage::Format_ARGB32_Premultiplied))
                    << c.name << ", " << side << " px" << (transparent ? ", transparent" : "");
            }
        }
    }
}

TEST(RenderSnapshotTest, NothingWithoutASymbol)
{
    QRDraw empty;
    // A renderer that was never given a symbol yields no snapshot, so callers must test the
    // optional before using it.
    EXPECT_FALSE(RenderSnapshot::of(empty).has_value());
}

TEST_F(SnapshotFixture, WritesRasterFilesAndReportsFailures)
{
    const std::optional<RenderSnapshot> snapshot = RenderSnapshot::of(draw);
    ASSERT_TRUE(snapshot.has_value());
    // The folder and the files in it are deleted when this object goes out of scope.
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(writeRasterExport(*snapshot, dir.filePath(u"a.tiff"_s), u"tiff"_s, 640, 150, true, &error))
        << error.toStdString();
    QImageReader reader(dir.filePath(u"a.tiff"_s));
    EXPECT_EQ(reader.format(), "tiff");
    // Read back from disk, so size, resolution and alpha are checked as the file stores them and
    // not as the image had them in memory.
    const QImage tiff = reader.read();
    EXPECT_EQ(tiff.size(), QSize(640, 640));
    EXPECT_NEAR(tiff.dotsPerMeterX() * 0.0254, 150, 0.5);
    EXPECT_EQ(qAlpha(tiff.pixel(0, 0)), 0);

    // Transparency is PNG's, TIFF's and HEIC's only.
    ASSERT_TRUE(writeRasterExport(*snapshot, dir.filePath(u"a.bmp"_s), u"bmp"_s, 300, 96, true, &error));
    // Transparency was requested here too. The call still succeeds, and the file has an opaque
    // background.
    EXPECT_EQ(qAlpha(QImage(dir.filePath(u"a.bmp"_s)).pixel(0, 0)), 255);

    // The refusals, one per call: a format that is not raster, an empty path and a side one above
    // the limit. The last message must name the limit, 16384.
    EXPECT_FALSE(writeRasterExport(*snapshot, dir.filePath(u"a.svg"_s), u"svg"_s, 300, 72, false, &error));
    EXPECT_FALSE(writeRasterExport(*snapshot, QString(), u"png"_s, 300, 72, false, &error));
    EXPECT_FALSE(writeRasterExport(*snapshot, dir.filePath(u"a.png"_s), u"png"_s, 16385, 72, false, &error));
    EXPECT_TRUE(error.contains(u"16384"_s));
    // Clears the earlier message, so that the text checked below can only come from the next call.
    error.clear();
    EXPECT_FALSE(writeRasterExport(*snapshot, dir.filePath(u"none/a.png"_s), u"png"_s, 300, 72, false, &error));
    EXPECT_FALSE(error.isEmpty());
    // The missing folder is not created, and no partial file is left behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(u"none/a.png"_s)));
}

} // namespace
} // namespace wux
