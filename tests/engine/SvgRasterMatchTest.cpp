// The SVG of a design rendered by librsvg at a non-integer scale against the PNG export of the same
// design at the same size: they must look alike and both must scan.

// Before ZXing's headers, whose error macros clash with zbar's C++ wrapper.
#include <zbar.h>

#include "ExportTestSupport.h"
#include "QRDrawTestSupport.h"
#include "SvgRenderSupport.h"
#include "document/Customization.h"
#include "engine/RandomSource.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace wux;
using namespace wux::test;

namespace {

const std::string kText = "https://example.com/wux";

int channelDifference(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The mean difference of the red, green and blue values (0 to 255) over the pixels where the
// reference is flat, one colour over the 3 × 3 pixels around them. The edges are left out: the
// raster snaps them to whole pixels at its own module size, so they move by a fraction of a pixel
// from one size to the next. Seams, shapes of another thickness, shadows of another blur and a
// logo of another size all show inside the flat areas.
double flatAreaDifference(const QImage& reference, const QImage& other)
{
    if (reference.size() != other.size() || reference.isNull())
        return 255;
    double sum = 0;
    long long count = 0;
    for (int y = 1; y + 1 < reference.height(); ++y) {
        for (int x = 1; x + 1 < reference.width(); ++x) {
            const QRgb centre = reference.pixel(x, y);
            bool flat = true;
            for (int dy = -1; dy <= 1 && flat; ++dy) {
                for (int dx = -1; dx <= 1 && flat; ++dx)
                    flat = channelDifference(reference.pixel(x + dx, y + dy), centre) < 24;
            }
            if (flat) {
                sum += channelDifference(centre, other.pixel(x, y)) / 3.0;
                ++count;
            }
        }
    }
    return count > 0 ? sum / double(count) : 255;
}

struct ScannerFree
{
    void operator()(zbar::zbar_image_scanner_t* s) const { zbar::zbar_image_scanner_destroy(s); }
};
struct ZBarImageFree
{
    void operator()(zbar::zbar_image_t* i) const { zbar::zbar_image_destroy(i); }
};

std::string readWithZBar(const QImage& image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<unsigned char> packed(std::size_t(grey.width()) * std::size_t(grey.height()));
    for (int y = 0; y < grey.height(); ++y)
        std::copy_n(grey.constScanLine(y), grey.width(), packed.data() + std::size_t(y) * std::size_t(grey.width()));
    std::unique_ptr<zbar::zbar_image_scanner_t, ScannerFree> scanner(zbar::zbar_image_scanner_create());
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    std::unique_ptr<zbar::zbar_image_t, ZBarImageFree> zimage(zbar::zbar_image_create());
    zbar::zbar_image_set_format(zimage.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(zimage.get(), unsigned(grey.width()), unsigned(grey.height()));
    zbar::zbar_image_set_data(zimage.get(), packed.data(), packed.size(), nullptr);
    if (zbar::zbar_scan_image(scanner.get(), zimage.get()) <= 0)
        return {};
    for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(zimage.get()); s; s = zbar::zbar_symbol_next(s)) {
        if (zbar::zbar_symbol_get_type(s) == zbar::ZBAR_QRCODE)
            return zbar::zbar_symbol_get_data(s);
    }
    return {};
}

// Which of the two readers read the text: "ZXing", "zbar", both or none.
std::string readers(const QImage& image)
{
    std::string out;
    if (readQRTextAtItsSize(image) == kText)
        out += "ZXing ";
    if (readWithZBar(image) == kText)
        out += "zbar";
    return out.empty() ? "none" : out;
}

// A logo with a clear picture: a blue field with a yellow square in its middle, 3 : 2.
QImage pictureLogo()
{
    QImage logo(120, 80, QImage::Format_ARGB32);
    logo.fill(QColor(30, 60, 200));
    QPainter painter(&logo);
    painter.fillRect(QRect(40, 20, 40, 40), QColor(250, 210, 40));
    painter.end();
    return logo;
}

// The picture of tests/fixtures/logos/logo.svg: a disc of #264653 filling 100 × 100.
QImage discLogo()
{
    QImage disc(100, 100, QImage::Format_ARGB32_Premultiplied);
    disc.fill(Qt::transparent);
    QPainter painter(&disc);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x26, 0x46, 0x53));
    painter.drawEllipse(QRectF(0, 0, 100, 100));
    painter.end();
    return disc;
}

struct Design
{
    std::string name;
    std::function<void(QRDraw&, Customization&)> apply;
    double bound = 0.15; // of the flat-area difference
    bool scans = true;
};

std::vector<Design> designs()
{
    std::vector<Design> out;
    for (qint32 style = 0; style <= 13; ++style) {
        // Styles whose gaps split finders drawn like the modules get solid finders, so they scan.
        const bool gapped = style == 1 || style == 6 || style == 7 || style >= 10;
        Design design {"pixel style " + std::to_string(style), [style, gapped](QRDraw& d, Customization&) {
                           d.setPixelStyle(style);
                           // Little rounding in style 7, so the turns show.
                           d.setRadius(style == 0 ? 0.0f : style == 7 ? 0.1f : 0.4f);
                           if (gapped)
                               d.setControlPointsStyle(2);
                       }};
        // The gaps between the tiles split every module; no reader takes them, in either file.
        design.scans = style != 6;
        out.push_back(design);
    }
    out.push_back({"pixel style 0 rounded", [](QRDraw& d, Customization&) { d.setRadius(0.5f); }});
    for (qint32 style = 1; style <= 9; ++style) {
        out.push_back({"finder style " + std::to_string(style), [style](QRDraw& d, Customization&) {
                           d.setControlPointsStyle(style);
                           d.setRadius(0.25f);
                       }});
    }
    // The two renderers blur in their own steps: a little more room, far below a blur of another
    // size or a shadow of another colour.
    out.push_back({"outer shadow",
                   [](QRDraw& d, Customization&) {
                       d.setOuterShadowColor(Color::fromSrgb(0.2, 0.3, 0.9));
                       d.setOuterShadowSize(3);
                       d.setOuterShadowAngle(135);
                       d.setHasOuterShadow(1);
                   },
                   0.8});
    out.push_back({"inner shadow",
                   [](QRDraw& d, Customization&) {
                       d.setColor1(Color::fromSrgb(0.1, 0.5, 0.2));
                       d.setInnerShadowColor(Color::black());
                       d.setInnerShadowSize(3);
                       d.setInnerShadowAngle(45);
                       d.setHasInnerShadow(1);
                   },
                   0.8});
    for (qint32 layout = 0; layout <= 4; ++layout) {
        out.push_back({"logo layout " + std::to_string(layout), [layout](QRDraw& d, Customization&) {
                           d.setNsLogoImage(pictureLogo());
                           d.setLogoSizeNum(layout == 4 ? 100 : 40);
                           d.setLogoLayout(layout);
                       }});
    }
    // The logo of an SVG file: its document is embedded, its picture drawn in the raster.
    out.push_back({"svg logo layout 4", [](QRDraw& d, Customization& c) {
                       c.logo()->setImage(discLogo());
                       c.logo()->setSvgDocument(*SvgDocument::fromData(readFixture(QStringLiteral("logos/logo.svg"))));
                       c.logo()->setSize(100);
                       c.logo()->setOverlayLayoutType(4);
                       d.setCustomization(&c);
                   }});
    return out;
}

} // namespace

TEST(SvgRasterMatchTest, SvgRenderedAtANonIntegerScaleLooksAndScansLikeThePng)
{
    // With WUX_SVG_MATCH_DIR set, the SVG, its rendering and the PNG of every design are kept there
    // for review by eye.
    const QString keep = qEnvironmentVariable("WUX_SVG_MATCH_DIR");
    for (const Design& design : designs()) {
        Customization customization;
        ExportRig rig(kText);
        rig.generator.setQrErrorLevel(2);
        // The SVG and the PNG each draw the turns of pixel style 7 afresh: from the same sequence.
        DefaultRandomSource svgRandom(20);
        DefaultRandomSource pngRandom(20);
        rig.draw.setSeasonalSeedSource([] { return 11u; });
        rig.draw.setColor1(Color::black());
        design.apply(rig.draw, customization);
        rig.drawSymbol();

        rig.draw.setRandomSource(&svgRandom);
        const QString svgPath = rig.path(QStringLiteral("code.svg"));
        ASSERT_TRUE(rig.draw.saveTo(svgPath, QStringLiteral("svg"), rig.settings)) << design.name;
        const QByteArray svg = readBytes(svgPath);
        // 290 units at 1.37: 13.7 pixels a module, so module edges fall inside pixels.
        const int side = int(std::lround(rig.draw.imageResolution() * 1.37));
        rig.settings.setResolution(side);
        rig.draw.setRandomSource(&pngRandom);
        const QString pngPath = rig.path(QStringLiteral("code.png"));
        ASSERT_TRUE(rig.draw.saveTo(pngPath, QStringLiteral("png"), rig.settings)) << design.name;
        const QImage png = flattenedOnWhite(QImage(pngPath));
        const QImage rendered = renderWithLibrsvg(svg, side);
        ASSERT_FALSE(rendered.isNull()) << "rsvg-convert failed for " << design.name;
        ASSERT_EQ(png.size(), QSize(side, side)) << design.name;

        EXPECT_LT(flatAreaDifference(png, rendered), design.bound) << design.name;
        if (design.scans) {
            const std::string fromPng = readers(png);
            const std::string fromSvg = readers(rendered);
            EXPECT_NE(fromPng, "none") << design.name;
            EXPECT_NE(fromSvg, "none") << design.name << " (the PNG reads in " << fromPng << ")";
        }
        if (!keep.isEmpty()) {
            QString stem = QString::fromStdString(design.name);
            stem.replace(u' ', u'-');
            QDir().mkpath(keep);
            png.save(keep + u'/' + stem + QStringLiteral("-png.png"));
            rendered.save(keep + u'/' + stem + QStringLiteral("-svg.png"));
            QFile::remove(keep + u'/' + stem + QStringLiteral(".svg"));
            QFile::copy(svgPath, keep + u'/' + stem + QStringLiteral(".svg"));
        }
    }
}
