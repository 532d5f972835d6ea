/*
 * Exports a drawn QR symbol to real files in a temporary folder, reads them back and compares
 * size, recorded dpi, transparency and scanned text with what was asked for. The first group goes
 * through saveTo, which may render the symbol again at another module size and must then put the
 * renderer back to 290 pixels. The second group calls the encoders and the atomic file write
 * directly, on small hand-made images. Files come back through Qt's readers or, for HEIC, through
 * libheif, so the encoders are judged by independent decoders. Refused exports are checked for an
 * error text, an untouched folder and an unchanged renderer.
 */
#include "ExportTestSupport.h"
#include "QRDrawTestSupport.h"
#include "document/ExportSettings.h"
#include "engine/ImageWriters.h"
#include "engine/QRDraw.h"
#include "engine/QRGenerator.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace wux;
using namespace wux::test;

namespace {

// The text has to stay short enough for a 25-module symbol: the expected 290 and 522 pixels and
// the 29 modules given to readQRText all rest on that size.
const std::string kText = "https://example.com/wux";

// A 25-module code (version 2) drawn at the default module size 10: 290 × 290 pixels.
struct ExportFixture : ExportRig
{
    ExportFixture()
        : ExportRig(kText)
    {
        // Drawing here means that draw counts and signal spies set up in a test body start after
        // the first rendering and see just what the export adds.
        drawSymbol();
    }
    // Hidden files are listed too, so a temporary file left behind by a write makes the exact
    // comparisons of the folder fail.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

// libheif hands out plain C pointers, each kind with its own release function. These deleters let
// unique_ptr free them on the early returns of decodeHeic as well.
struct HeifContextFree
{
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HeifHandleFree
{
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct HeifImageFree
{
    void operator()(heif_image* i) const { heif_image_release(i); }
};

// A HEIC file decoded through libheif, with the number of thumbnails of its primary image.
struct DecodedHeic
{
    QImage image;
    int thumbnails = 0;
    bool hasAlpha = false;
};

// On any failure the result is returned as far as it was filled: a null image, and zero thumbnails
// if the primary image was not reached. Callers therefore see a failed decode as a failed size or
// null check.
DecodedHeic decodeHeic(const QByteArray& bytes)
{
    DecodedHeic out;
    std::unique_ptr<heif_context, HeifContextFree> context(heif_context_alloc());
    // The context reads straight from the caller's bytes, so they must outlive it. They do here,
    // because the context is destroyed when this function returns.
    if (heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), size_t(bytes.size()), nullptr)
            .code != heif_error_Ok)
        return out;
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return out;
    // Ownership is taken after the call has succeeded. The locals are destroyed in reverse order,
    // so the decoded image goes first, then the handle, then the context.
    std::unique_ptr<heif_image_handle, HeifHandleFree> handle(rawHandle);
    out.thumbnails = heif_image_handle_get_number_of_thumbnails(handle.get());
    out.hasAlpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    heif_image* rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code !=
        heif_error_Ok)
        return out;
    std::unique_ptr<heif_image, HeifImageFree> image(rawImage);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    QImage decoded(width, height, QImage::Format_RGBA8888);
    // Rows are copied one by one because the plane's stride may be larger than the pixels need: a
    // 500-pixel row holds 2000 bytes of RGBA, and the next one starts at stride, not at 2000.
    for (int y = 0; y < height; ++y)
        std::memcpy(decoded.scanLine(y), plane + std::size_t(y) * std::size_t(stride), std::size_t(width) * 4);
    out.image = decoded;
    return out;
}

// The image in the file: Qt's readers, libheif for HEIC.
QImage readExported(const QString& path, const QString& type)
{
    if (type == u"heic")
        return decodeHeic(readBytes(path)).image;
    QImageReader reader(path);
    // The pixels are wanted as stored in the file, without any rotation or mirroring that its
    // metadata might ask for.
    reader.setAutoTransform(false);
    return reader.read();
}

// Files store whole dots per metre, so the way back needs rounding. 300 dpi is stored as 11811,
// which gives 299.9994; cutting that off would report 299.
int dpiOf(const QImage& image)
{
    return int(std::lround(image.dotsPerMeterX() * 0.0254));
}

// Pixel (1, 1) lies in the quiet zone, so it shows the background and not a module. Formats
// without alpha report 255 after the conversion.
int cornerAlpha(const QImage& image)
{
    return qAlpha(image.convertToFormat(QImage::Format_ARGB32).pixel(1, 1));
}

QImage blueLogo()
{
    QImage logo(10, 10, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::blue);
    return logo;
}

// The side is divided by the modules including the quiet zone, 25 + 4 = 29, and the quotient is
// rounded down and then made even. 500 / 29 gives 17 and so 18, which renders 522 pixels to be
// scaled down to 500. Rounding up has to stay within the largest image: 656 × 25 = 16400 exceeds
// 16384, so 654 is expected.
TEST(ExportTest, ExportModuleSizeIsTheLargestEvenSizeThatFits)
{
    struct Case
    {
        int side;
        int modules;
        int expected;
    };
    const std::vector<Case> cases {
        {500, 29, 18},                      // 17 is odd: rounded up
        {522, 29, 18},                      // already even
        {290, 29, 10},                      // exactly the drawn size
        {20, 29, 2},                        // smaller than the symbol: the smallest even size
        {16384, 29, 564}, {16384, 25, 654}, // 655 is odd, 656 would pass the largest image
    };
    for (const Case& c : cases)
        EXPECT_EQ(QRDraw::exportModuleSize(c.side, c.modules), c.expected) << c.side << " / " << c.modules;
}

TEST(ExportTest, ResizedPngIsRenderedAtTheExportSizeAndTheRendererIsRestored)
{
    ExportFixture f;
    ASSERT_EQ(f.draw.imageResolution(), 290);
    const QImage before = f.draw.qrFinalImage();
    std::vector<int> sizes;
    // The resolution is read inside the slot, so the vector holds the sizes the renderer passed
    // through during the export, which are no longer visible after saveTo returns.
    QObject::connect(&f.draw, &QRDraw::imageResolutionChanged, [&] { sizes.push_back(f.draw.imageResolution()); });
    QSignalSpy canvas(&f.draw, &QRDraw::imageReady);
    f.settings.setResolution(500);
    f.settings.setDpi(72);

    QString error;
    ASSERT_TRUE(f.draw.saveTo(f.path(QStringLiteral("code.png")), QStringLiteral("png"), f.settings, &error))
        << error.toStdString();

    const QImage written = readExported(f.path(QStringLiteral("code.png")), QStringLiteral("png"));
    EXPECT_EQ(written.size(), QSize(500, 500));
    EXPECT_EQ(dpiOf(written), 72);
    EXPECT_EQ(readQRText(written, 29), kText);
    // Rendered at module size 18 (522 pixels), then back at 290.
    ASSERT_FALSE(sizes.empty());
    // Searched for instead of expected first, so the test does not fix how many size changes an
    // export makes. What counts is that 522 occurred and 290 came last.
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 522), sizes.end());
    EXPECT_EQ(sizes.back(), 290);
    EXPECT_EQ(f.draw.imageResolution(), 290);
    EXPECT_EQ(f.draw.pixelResolution(), 10.0f);
    EXPECT_TRUE(f.draw.drawToCanvas());
    EXPECT_EQ(f.draw.qrFinalImage().size(), QSize(290, 290));
    // The image must match pixel for pixel, not just in size: the design on screen may not change
    // because a file was saved.
    EXPECT_EQ(f.draw.qrFinalImage(), before);
    // An export must not announce a new preview, although it renders with the same object.
    EXPECT_EQ(canvas.count(), 0);
    EXPECT_TRUE(error.isEmpty());
}

// The counterpart to the check for true in the previous test: the flag has to return to the value
// it had, so an export that simply set it to true at the end would fail here.
TEST(ExportTest, DrawToCanvasKeepsItsValue)
{
    ExportFixture f;
    f.draw.setDrawToCanvas(false);
    ASSERT_TRUE(f.draw.saveTo(f.path(QStringLiteral("a.png")), QStringLiteral("png"), f.settings));
    EXPECT_FALSE(f.draw.drawToCanvas());
}

// A resolution of 0 asks for the size already drawn, just as 290 does here. Both have to be served
// from the existing drawing, also when the background is to be left out, so neither the draw
// counts nor the signals may move.
TEST(ExportTest, DrawnSizeAndZeroAreNotReRendered)
{
    for (const qint64 resolution : {qint64(290), qint64(0)}) {
        for (const bool transparent : {false, true}) {
            ExportFixture f;
            const QRDraw::DrawCounts counts = f.draw.drawCounts();
            QSignalSpy sizes(&f.draw, &QRDraw::imageResolutionChanged);
            QSignalSpy canvas(&f.draw, &QRDraw::imageReady);
            f.settings.setResolution(resolution);
            f.settings.setTransparentBackground(transparent);
            ASSERT_TRUE(f.draw.saveTo(f.path(QStringLiteral("c.png")), QStringLiteral("png"), f.settings));
            const QImage written = readExported(f.path(QStringLiteral("c.png")), QStringLiteral("png"));
            EXPECT_EQ(written.size(), QSize(290, 290)) << resolution;
            EXPECT_EQ(cornerAlpha(written), transparent ? 0 : 255);
            EXPECT_EQ(f.draw.drawCounts().composition, counts.composition);
            EXPECT_EQ(f.draw.drawCounts().moduleShapes, counts.moduleShapes);
            EXPECT_EQ(sizes.count(), 0);
            EXPECT_EQ(canvas.count(), 0);
        }
    }
}

// Each raster type read back: size, recorded dpi, background alpha, and that it scans.
TEST(ExportTest, EveryRasterTypeFollowsItsTransparencyAndDpiRule)
{
    // The flag transparent is what the settings ask for, transparentCorner what the file can
    // deliver. They differ for jpg, gif and bmp, which come out opaque even when transparency was
    // requested.
    struct Case
    {
        const char* type;
        bool transparent;
        bool transparentCorner;
        int dpi; // 0: the format records none
    };
    // With transparency requested, jpg and bmp record 72 dpi although 144 was set; png and tiff
    // record 144 in both cases. The gif and heic rows carry 0, which skips the dpi check.
    const std::vector<Case> cases {
        {"png", false, false, 144},  {"png", true, true, 144},  {"jpg", false, false, 144}, {"jpg", true, false, 72},
        {"gif", false, false, 0},    {"gif", true, false, 0},   {"bmp", false, false, 144}, {"bmp", true, false, 72},
        {"tiff", false, false, 144}, {"tiff", true, true, 144}, {"heic", false, false, 0},  {"heic", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.transparent ? " transparent" : " opaque"));
        ExportFixture f;
        f.settings.setResolution(500);
        f.settings.setDpi(144);
        f.settings.setTransparentBackground(c.transparent);
        const QString type = QString::fromLatin1(c.type);
        const QString path = f.path(QStringLiteral("code.") + type);
        QString error;
        ASSERT_TRUE(f.draw.saveTo(path, type, f.settings, &error)) << error.toStdString();
        const QImage written = readExported(path, type);
        ASSERT_FALSE(written.isNull());
        EXPECT_EQ(written.size(), QSize(500, 500));
        if (c.dpi != 0) {
            EXPECT_EQ(dpiOf(written), c.dpi);
        }
        if (c.transparentCorner) {
            EXPECT_EQ(cornerAlpha(written), 0);
        } else {
            // A margin below 255, since a lossy file need not return the exact value that was
            // written.
            EXPECT_GE(cornerAlpha(written), 250);
        }
        // The image is laid over white first, because clear pixels have no light colour of their
        // own for the reader to tell from the dark modules.
        EXPECT_EQ(readQRText(onWhite(written), 29), kText);
        EXPECT_EQ(f.files(), QStringList {QStringLiteral("code.") + type});
    }
}

// The settings keep their default resolution, which is why 500 pixels are expected from a symbol
// drawn at 290.
TEST(ExportTest, HeicHasAnEmbeddedThumbnailAndIsClearOnlyWhenTransparent)
{
    for (const bool transparent : {false, true}) {
        ExportFixture f;
        f.settings.setTransparentBackground(transparent);
        ASSERT_TRUE(f.draw.saveTo(f.path(QStringLiteral("c.heic")), QStringLiteral("heic"), f.settings));
        const DecodedHeic heic = decodeHeic(readBytes(f.path(QStringLiteral("c.heic"))));
        EXPECT_EQ(heic.image.size(), QSize(500, 500));
        EXPECT_EQ(heic.thumbnails, 1);
        EXPECT_TRUE(heic.hasAlpha); // the bitmaps are RGBA either way
        // One comparison covers both passes: the corner must be clear when transparency was asked
        // for and must not be clear otherwise.
        EXPECT_EQ(cornerAlpha(heic.image) == 0, transparent);
    }
}

TEST(ExportTest, TransparentPngKeepsLogoAndShadowJpegKeepsTheBackground)
{
    ExportFixture f;
    // Yellow makes the two files easy to tell apart: the png must drop it, while the jpg has no
    // alpha and must show it as high red and green with little blue.
    f.draw.setBgColor1(Color::fromSrgb(1, 1, 0));
    f.draw.setNsLogoImage(blueLogo());
    f.draw.setLogoLayout(0);
    f.draw.setLogoSizeNum(40);
    f.draw.setOuterShadowColor(Color::black());
    f.draw.setOuterShadowSize(5);
    f.draw.setHasOuterShadow(1);
    // Zero keeps the drawn 290 pixels, so the coordinates below can be read off the geometry: the
    // logo's centre is at 145 and the symbol starts at 20.
    f.settings.setResolution(0);
    f.settings.setTransparentBackground(true);

    ASSERT_TRUE(f.draw.saveTo(f.path(QStringLiteral("t.png")), QStringLiteral("png"), f.settings));
    const QImage png =
        readExported(f.path(QStringLiteral("t.png")), QStringLiteral("png")).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(png.pixel(2, 2)), 0);
    EXPECT_EQ(png.pixel(145, 145), qRgb(0, 0, 255));
    // The shadow falls upward beside the top-left finder's top edge, on the transparent quiet zone.
    EXPECT_GT(qAlpha(png.pixel(40, 18)), 0);

    ASSERT_TRUE(f.draw.saveTo(f.path(QStringLiteral("t.jpg")), QStringLiteral("jpg"), f.settings));
    const QImage jpg = readExported(f.path(QStringLiteral("t.jpg")), QStringLiteral("jpg"));
    const QColor corner = jpg.pixelColor(2, 2);
    // JPEG is lossy, so the yellow is checked with a tolerance instead of as 255, 255, 0.
    EXPECT_GT(corner.red(), 240);
    EXPECT_GT(corner.green(), 240);
    EXPECT_LT(corner.blue(), 20);
}

// Zero means different things for the two settings. A dpi of 0 or less becomes 72, and a
// resolution of -1 becomes 500, but a resolution of 0 is valid and gives the drawn 290 pixels.
TEST(ExportTest, SettingsBelowOneFallBackToTheDefaults)
{
    struct Case
    {
        qint64 dpi;
        qint64 resolution;
        int expectedDpi;
        int expectedSide;
    };
    const std::vector<Case> cases {
        {0, 500, 72, 500},
        {-30, 500, 72, 500},
        {300, -1, 300, 500},
        {300, 0, 300, 290},
    };
    for (const Case& c : cases) {
        ExportFixture f;
        f.settings.setDpi(c.dpi);
        f.settings.setResolution(c.resolution);
        QString error;
        ASSERT_TRUE(f.draw.saveTo(f.path(QStringLiteral("c.png")), QStringLiteral("png"), f.settings, &error))
            << error.toStdString();
        const QImage written = readExported(f.path(QStringLiteral("c.png")), QStringLiteral("png"));
        EXPECT_EQ(dpiOf(written), c.expectedDpi) << c.dpi << " " << c.resolution;
        EXPECT_EQ(written.width(), c.expectedSide) << c.dpi << " " << c.resolution;
    }
}

// The smallest module size of 2 would render 2 × 29 = 58 pixels, so the file reaches 20 pixels
// only through scaling down. The symbol need not scan at that size; the requested side still has
// to be met.
TEST(ExportTest, SizeSmallerThanTheSymbolIsStillExactlyThatSize)
{
    ExportFixture f;
    f.settings.setResolution(20);
    ASSERT_TRUE(f.draw.saveTo(f.path(QStringLiteral("c.bmp")), QStringLiteral("bmp"), f.settings));
    EXPECT_EQ(readExported(f.path(QStringLiteral("c.bmp")), QStringLiteral("bmp")).size(), QSize(20, 20));
    EXPECT_EQ(f.draw.imageResolution(), 290);
}

// Type names are matched exactly: neither \"PNG\" nor \"jpeg\" is accepted, though png and jpg
// are. The size case asks for one pixel more than the limit.
TEST(ExportTest, RefusedExportsWriteNothingAndSayWhy)
{
    struct Case
    {
        const char* name;
        const char* type;
        qint64 resolution;
        bool withPath;
    };
    const std::vector<Case> cases {
        {"upper-case type", "PNG", 500, true}, {"unknown type", "jpeg", 500, true},
        {"empty type", "", 500, true},         {"too large", "png", QRDraw::maximumImageSide + 1, true},
        {"no path png", "png", 500, false},    {"no path pdf", "pdf", 500, false},
        {"no path svg", "svg", 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportFixture f;
        const QRDraw::DrawCounts counts = f.draw.drawCounts();
        f.settings.setResolution(c.resolution);
        QString error;
        EXPECT_FALSE(f.draw.saveTo(c.withPath ? f.path(QStringLiteral("out")) : QString(), QString::fromLatin1(c.type),
                                   f.settings, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(f.files().isEmpty());
        // Equal counts show that the request was turned down before any rendering, so a refusal
        // costs nothing and leaves nothing to restore.
        EXPECT_EQ(f.draw.drawCounts(), counts);
        EXPECT_EQ(f.draw.imageResolution(), 290);
    }
}

// Covers the raster, HEIC, PDF and SVG types, because a renderer that was never given a symbol
// must be refused on each of them.
TEST(ExportTest, NothingIsWrittenWithoutASymbol)
{
    for (const char* type : {"png", "heic", "pdf", "svg"}) {
        QTemporaryDir dir;
        QRDraw draw;
        ExportSettings settings;
        QString error;
        EXPECT_FALSE(draw.saveTo(dir.filePath(QStringLiteral("x")), QString::fromLatin1(type), settings, &error))
            << type;
        EXPECT_FALSE(error.isEmpty()) << type;
        EXPECT_TRUE(QDir(dir.path()).isEmpty()) << type;
    }
}

// The fixture has already drawn a good image, so saveTo cannot just ask whether an image exists.
// It has to notice that the latest drawing failed, or it would export an outdated design.
TEST(ExportTest, NothingIsWrittenWhenTheLastDrawingWasRefused)
{
    for (const char* type : {"png", "pdf", "svg"}) {
        ExportFixture f;
        f.draw.setPixelResolution(0); // draws nothing; the old image is not the current design
        QString error;
        EXPECT_FALSE(f.draw.saveTo(f.path(QStringLiteral("x")), QString::fromLatin1(type), f.settings, &error)) << type;
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(f.files().isEmpty()) << type;
    }
}

// Missing folders are not created. The default export size differs from the drawn 290, so a failed
// write must still leave the renderer at its old size and with drawToCanvas on.
TEST(ExportTest, UnwritablePathFailsAndKeepsTheRendererAsItWas)
{
    for (const char* type : {"png", "gif", "heic", "pdf"}) {
        ExportFixture f;
        QString error;
        const QString path = f.path(QStringLiteral("missing/dir/code"));
        EXPECT_FALSE(f.draw.saveTo(path, QString::fromLatin1(type), f.settings, &error)) << type;
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(f.draw.imageResolution(), 290);
        EXPECT_TRUE(f.draw.drawToCanvas());
    }
}

TEST(ExportTest, FailedExportLeavesTheOldFileUntouched)
{
    ExportFixture f;
    const QString path = f.path(QStringLiteral("keep.png"));
    {
        // The inner scope closes the file before the export starts, so its contents are on disk
        // when they are compared later.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    f.settings.setResolution(QRDraw::maximumImageSide + 1);
    EXPECT_FALSE(f.draw.saveTo(path, QStringLiteral("png"), f.settings));
    EXPECT_EQ(readBytes(path), QByteArray("old contents"));
    EXPECT_EQ(f.files(), QStringList {QStringLiteral("keep.png")});

    // The same path then accepts a valid export, which shows that the old file was kept because of
    // the refusal and not because existing files are never replaced.
    f.settings.setResolution(100);
    EXPECT_TRUE(f.draw.saveTo(path, QStringLiteral("png"), f.settings));
    EXPECT_EQ(readExported(path, QStringLiteral("png")).size(), QSize(100, 100));
}

// --- The writers on their own ------------------------------------------------------------------------

TEST(ImageWritersTest, NullImagesAndUnknownTypesFail)
{
    for (const char* type : {"png", "jpg", "gif", "bmp", "tiff", "heic"}) {
        const EncodedImage encoded = encodeImage(QImage(), QString::fromLatin1(type), {});
        EXPECT_FALSE(encoded.ok()) << type;
        EXPECT_FALSE(encoded.error.isEmpty()) << type;
    }
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    EXPECT_FALSE(encodeImage(image, QStringLiteral("webp"), {}).ok());
    // The same image encodes as png, so the failure one line above is due to the type and not to
    // the image.
    EXPECT_TRUE(encodeImage(image, QStringLiteral("png"), {}).ok());
}

TEST(ImageWritersTest, GifWithFewColoursHasTheirExactPalette)
{
    // Three colours: a 4-entry global table, written byte for byte after the screen descriptor.
    QImage image(3, 2, QImage::Format_ARGB32_Premultiplied);
    // The palette is expected in the order in which the first row meets these colours. The second
    // row runs backwards, so a mix-up of index and colour shows when the pixels are read back.
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(1, 2, 3)};
    for (int x = 0; x < 3; ++x) {
        image.setPixel(x, 0, colours[x]);
        image.setPixel(x, 1, colours[2 - x]);
    }
    const EncodedImage gif = gifData(image, {});
    ASSERT_TRUE(gif.ok()) << gif.error.toStdString();
    // 6 bytes of signature, 7 of screen descriptor and 4 × 3 of colour table. The expected arrays
    // are given explicit lengths because they contain zero bytes, at which a plain string would
    // end.
    const QByteArray head = gif.data.left(6 + 7 + 12);
    const QByteArray expected = QByteArray("GIF89a", 6) + QByteArray("\x03\x00\x02\x00", 4) + // 3 × 2
        QByteArray("\xf1\x00\x00", 3) + // global table of 4, 8-bit resolution
        QByteArray("\xff\x00\x00\x00\x80\x00\x01\x02\x03\x00\x00\x00", 12);
    EXPECT_EQ(head.toHex().toStdString(), expected.toHex().toStdString());
    EXPECT_TRUE(gif.data.endsWith(';'));

    QBuffer buffer;
    buffer.setData(gif.data);
    const QImage back = QImageReader(&buffer, "gif").read();
    ASSERT_EQ(back.size(), QSize(3, 2));
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(back.pixel(x, 0), colours[x]);
        EXPECT_EQ(back.pixel(x, 1), colours[2 - x]);
    }
}

// Each of the 4096 pixels has its own colour, since x and y alone fix red and green. The palette
// must therefore be reduced, and the test measures how well.
TEST(ImageWritersTest, GifWithManyColoursIsQuantisedToAPaletteOf256)
{
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    }
    const EncodedImage gif = gifData(image, {});
    ASSERT_TRUE(gif.ok()) << gif.error.toStdString();
    // Offset 10 follows the 6-byte signature and two 2-byte sizes. The low three bits are 7, and 2
    // to the power of 7 + 1 gives 256 table entries.
    EXPECT_EQ(quint8(gif.data.at(10)), 0xf7); // global table of 256
    QBuffer buffer;
    buffer.setData(gif.data);
    const QImage back = QImageReader(&buffer, "gif").read().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(back.size(), image.size());
    std::set<QRgb> distinct;
    double error = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const QRgb a = image.pixel(x, y);
            const QRgb b = back.pixel(x, y);
            distinct.insert(b);
            error += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    }
    EXPECT_LE(distinct.size(), 256u);
    // The upper bound alone would also accept a very coarse palette; this lower bound demands that
    // a good part of the 256 entries is really used.
    EXPECT_GT(distinct.size(), 64u);
    // Mean error per channel: a few levels, far below the 64 levels of a 4-colour reduction.
    EXPECT_LT(error / (64 * 64 * 3), 8.0) << error / (64 * 64 * 3);
}

// Calls the encoders without the renderer, so a wrong density here points to the writer and not to
// the export settings. The types are those for which the export test reads a density back.
TEST(ImageWritersTest, DpiIsRecordedAsDotsPerMetre)
{
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    for (const char* type : {"png", "jpg", "bmp", "tiff"}) {
        for (const double dpi : {72.0, 300.0}) {
            const EncodedImage encoded = encodeImage(image, QString::fromLatin1(type), ImageWriteSettings {dpi});
            ASSERT_TRUE(encoded.ok()) << type;
            QBuffer buffer;
            buffer.setData(encoded.data);
            // No format is named, so the reader has to recognise the type from the bytes alone.
            const QImage back = QImageReader(&buffer).read();
            EXPECT_EQ(dpiOf(back), int(dpi)) << type;
        }
    }
}

TEST(ImageWritersTest, AtomicWriteRefusesEmptyPathOrDataAndReplacesWholeFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.bin"));
    QString error;
    EXPECT_FALSE(writeFileAtomically(QString(), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    // Cleared so that the next check cannot pass on the message of the previous failure.
    error.clear();
    EXPECT_FALSE(writeFileAtomically(path, QByteArray(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(writeFileAtomically(dir.filePath(QStringLiteral("no/such/f.bin")), "x", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("no/such")));

    // The second text is shorter on purpose. Writing 6 bytes over the old 13 without replacing the
    // file would leave \" longer\" at the end.
    ASSERT_TRUE(writeFileAtomically(path, "first, longer", &error));
    ASSERT_TRUE(writeFileAtomically(path, "second", &error));
    EXPECT_EQ(readBytes(path), QByteArray("second"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("f.bin")});
}

} // namespace
