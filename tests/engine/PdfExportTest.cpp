/*
 * Exports a drawn QR symbol to PDF, loads the bytes back with Poppler and checks the page's size,
 * look and content. Each export test sets up its own fixture, applies the design, draws the symbol
 * and only then saves, so the saved page can be held against the image already drawn. Pages are
 * rendered at one pixel per point, which lets page sizes, raster sizes and pixel positions share
 * the same numbers. The last test calls the writer directly, with nothing drawn.
 */
#include "ExportTestSupport.h"
#include "QRDrawTestSupport.h"
#include "document/ExportSettings.h"
#include "engine/PdfWriter.h"
#include "engine/QRDraw.h"
#include "engine/QRGenerator.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <poppler-qt6.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace wux;
using namespace wux::test;

namespace {

const std::string kText = "Hello"; // version 1: 21 modules, 250 pixels at module size 10

struct PdfFixture : ExportRig
{
    PdfFixture()
        : ExportRig(kText)
    {
    }
    // The base class's function must be named in full, because this overload hides it.
    QString path() const { return ExportRig::path(QStringLiteral("code.pdf")); }
};

std::unique_ptr<Poppler::Document> loadPdf(const QByteArray& bytes, const QColor& paper = Qt::white)
{
    // Stays null when the bytes cannot be parsed as a PDF, so callers test it before use.
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    if (document) {
        document->setRenderHint(Poppler::Document::Antialiasing);
        // The paper colour shows wherever the page paints nothing, which makes a missing
        // background visible.
        document->setPaperColor(paper);
    }
    return document;
}

// The first page at one pixel per point.
QImage renderPage(const QByteArray& bytes, const QColor& paper = Qt::white)
{
    const auto document = loadPdf(bytes, paper);
    // Failure comes back as a null image, which a caller's size or pixel check then catches.
    if (!document || document->numPages() < 1)
        return {};
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    return page ? page->renderToImage(72, 72).convertToFormat(QImage::Format_RGB32) : QImage();
}

// Share of pixels whose largest channel difference exceeds the tolerance.
double differingShare(const QImage& a, const QImage& b, int tolerance)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    // Images of different sizes count as wholly different, so a caller's upper limit fails.
    if (x.size() != y.size())
        return 1.0;
    int differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            // The largest single channel decides, not the sum: (250, 0, 0) against (200, 10, 0)
            // gives 50, which is within a tolerance of 60.
            const int d =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            if (d > tolerance)
                ++differing;
        }
    }
    // The area is the divisor, so the images must not be empty; the caller asserts the page size
    // first.
    return double(differing) / double(x.width() * x.height());
}

QImage blueLogo()
{
    QImage logo(10, 10, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::blue);
    return logo;
}

TEST(PdfExportTest, PageHasTheSizeOfTheRenderedImage)
{
    // The sides come to 250 and 150 points, so a page size that ignored the module size would fail
    // one of the rounds.
    for (const float pixelSize : {10.0f, 6.0f}) {
        PdfFixture f;
        f.draw.setPixelResolution(pixelSize);
        f.drawSymbol();
        QString error;
        ASSERT_TRUE(f.draw.saveTo(f.path(), QStringLiteral("pdf"), f.settings, &error)) << error.toStdString();
        const QByteArray bytes = readBytes(f.path());
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        const auto document = loadPdf(bytes);
        ASSERT_TRUE(document);
        ASSERT_EQ(document->numPages(), 1);
        const float side = 25 * pixelSize; // 2 × border + 21 × pr
        EXPECT_EQ(document->page(0)->pageSizeF(), QSizeF(side, side));
    }
}

// The vector page looks like the raster composition, design by design, and scans.
TEST(PdfExportTest, PageMatchesTheRasterDrawing)
{
    struct Case
    {
        const char* name;
        std::function<void(QRDraw&)> design;
        // Cases that leave this out are scanned too.
        bool scans = true; // the hearts cover too much for a reliable read
    };
    const std::vector<Case> cases {
        {"plain", [](QRDraw&) {}},
        {"linear module fill",
         [](QRDraw& d) {
             d.setColorStyle(1);
             d.setColor2(Color::fromSrgb(0, 0, 0.5));
             d.setColorGradientOrientation(45);
         }},
        {"band background",
         [](QRDraw& d) {
             d.setBgStyle(4);
             d.setBgColor2(Color::fromSrgb(0.8, 1, 0.8));
         }},
        {"rounded modules",
         [](QRDraw& d) {
             d.setPixelStyle(5);
             d.setRadius(0.5f);
         }},
        {"finder style and colours",
         [](QRDraw& d) {
             d.setControlPointsStyle(2);
             d.setControlPoints(3);
             d.setControlPointsColor(Color::fromSrgb(0, 0, 1));
             d.setControlPointsColor2(Color::fromSrgb(0, 0.5, 0));
             d.setControlPointsColor3(Color::black());
         }},
        {"outer shadow",
         [](QRDraw& d) {
             d.setOuterShadowColor(Color::black());
             d.setOuterShadowSize(5);
             d.setOuterShadowAngle(135);
             d.setHasOuterShadow(1);
         }},
        {"inner shadow",
         [](QRDraw& d) {
             d.setColor1(Color::fromSrgb(0.7, 0, 0));
             d.setInnerShadowColor(Color::black());
             d.setInnerShadowSize(5);
             d.setHasInnerShadow(1);
         }},
        {"logo over",
         [](QRDraw& d) {
             d.setNsLogoImage(blueLogo());
             d.setLogoSizeNum(30);
             d.setLogoLayout(0);
         }},
        {"hearts",
         [](QRDraw& d) {
             // The seed source gives 7 on every call, so the seed cannot make the raster and the
             // page differ.
             d.setSeasonalSeedSource([] { return 7u; });
             d.setPixelStyle(3);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfFixture f;
        // The design must be set before the symbol is drawn, because the raster from that drawing
        // is what the page is compared with.
        c.design(f.draw);
        f.drawSymbol();
        ASSERT_TRUE(f.draw.saveTo(f.path(), QStringLiteral("pdf"), f.settings));
        const QImage page = renderPage(readBytes(f.path()));
        ASSERT_EQ(page.size(), QSize(250, 250));
        // The two renderers smooth edges differently, so small differences are ignored and fewer
        // than 3% of the pixels, 1875 of 62500, may differ by more than 60.
        EXPECT_LT(differingShare(page, f.draw.qrFinalImage(), 60), 0.03);
        if (c.scans) {
            EXPECT_EQ(readQRText(page, 25), kText);
        }
    }
}

// Yellow background, blue paper and red modules are three distinct colours, so each pixel tells
// which layer it came from.
TEST(PdfExportTest, TransparentPageHasNoBackground)
{
    for (const bool transparent : {false, true}) {
        PdfFixture f;
        f.draw.setBgColor1(Color::fromSrgb(1, 1, 0));
        f.drawSymbol();
        // Set after drawing: transparency is a matter of the export settings, not of the drawn
        // symbol.
        f.settings.setTransparentBackground(transparent);
        ASSERT_TRUE(f.draw.saveTo(f.path(), QStringLiteral("pdf"), f.settings));
        const QImage page = renderPage(readBytes(f.path()), Qt::blue);
        // The border is two modules, 20 pixels, wide, so (3, 3) lies well inside it and only
        // background or paper can show there.
        EXPECT_EQ(page.pixel(3, 3), transparent ? qRgb(0, 0, 255) : qRgb(255, 255, 0));
        // The modules are drawn either way.
        EXPECT_EQ(page.pixel(25, 25), qRgb(255, 0, 0));
    }
}

TEST(PdfExportTest, ShapesAreVectorsAndOnlyShadowsAreImages)
{
    // Counts the literal bytes, so it depends on the writer leaving image dictionaries
    // uncompressed and spaced just like this. The shadowed export below proves that the text does
    // turn up when there is an image; without it, the zero would mean little.
    const auto imageCount = [](const QByteArray& pdf) { return pdf.count("/Subtype /Image"); };
    PdfFixture plain;
    plain.draw.setPixelStyle(1);
    plain.draw.setBgStyle(2);
    plain.drawSymbol();
    ASSERT_TRUE(plain.draw.saveTo(plain.path(), QStringLiteral("pdf"), plain.settings));
    EXPECT_EQ(imageCount(readBytes(plain.path())), 0);

    PdfFixture shadowed;
    shadowed.draw.setOuterShadowColor(Color::black());
    shadowed.draw.setOuterShadowSize(3);
    shadowed.draw.setHasOuterShadow(1);
    shadowed.drawSymbol();
    ASSERT_TRUE(shadowed.draw.saveTo(shadowed.path(), QStringLiteral("pdf"), shadowed.settings));
    // At least one, as the number of images a shadow takes is left open.
    EXPECT_GE(imageCount(readBytes(shadowed.path())), 1);
}

TEST(PdfExportTest, ExportChangesNothingInTheRenderer)
{
    PdfFixture f;
    f.drawSymbol();
    const QRDraw::DrawCounts counts = f.draw.drawCounts();
    const QImage before = f.draw.qrFinalImage();
    // The spies start after the drawing, so its own signals are not counted against the export.
    QSignalSpy canvas(&f.draw, &QRDraw::imageReady);
    QSignalSpy sizes(&f.draw, &QRDraw::imageResolutionChanged);
    // Values far from the drawn 250 pixels, so an export that resized or redrew the canvas to suit
    // them would show in the checks below.
    f.settings.setResolution(1000);
    f.settings.setDpi(300);
    ASSERT_TRUE(f.draw.saveTo(f.path(), QStringLiteral("pdf"), f.settings));
    EXPECT_EQ(f.draw.drawCounts(), counts);
    EXPECT_EQ(f.draw.qrFinalImage(), before);
    EXPECT_EQ(canvas.count(), 0);
    EXPECT_EQ(sizes.count(), 0);
    // Resolution and dpi play no part.
    EXPECT_EQ(loadPdf(readBytes(f.path()))->page(0)->pageSizeF(), QSizeF(250, 250));
}

TEST(PdfExportTest, WriterFailsWithoutADrawing)
{
    // Nothing is drawn before the call, so the writer has to report failure with a message instead
    // of returning an empty page.
    QRDraw draw;
    const EncodedImage pdf = pdfData(draw, false);
    EXPECT_FALSE(pdf.ok());
    EXPECT_FALSE(pdf.error.isEmpty());
}

} // namespace
