/*
 * Checks how a logo is sized, centred and drawn, and how it changes the modules of a QR symbol.
 * Most tests use 25 modules of 10 pixels in a picture of 290: the symbol's 250 plus a margin of 20
 * on each side. logoCoverageGrid finds the modules around the logo, and transparentImagePixels
 * marks each as "0" for covered or "1" for not. The edits for layouts 2 and 3 change the filter's
 * mask in place. In a mask byte 16 means dark, and 1, 2, 4 and 8 are links to dark neighbours
 * left, right, below and above.
 */
#include "EngineTestSupport.h"
#include "engine/DrawGeometry.h"
#include "engine/LogoPlacement.h"
#include "engine/QRFilter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

using namespace wux;
using test::MatrixSymbol;

namespace {

QImage fixtureLogo(const char* name)
{
    QImage image(test::fixturePath(QStringLiteral("logos/") + QString::fromLatin1(name)));
    EXPECT_FALSE(image.isNull()) << name;
    return image;
}

MatrixSymbol darkSymbol(int width)
{
    // With every module dark, an inner mask byte is 31, so a cleared module or a lost link shows
    // wherever it happens.
    return MatrixSymbol(std::vector<std::string>(std::size_t(width), std::string(std::size_t(width), '#')));
}

std::vector<std::uint8_t> maskOf(const QRFilter& filter)
{
    const auto count = std::size_t(filter.width()) * std::size_t(filter.width());
    return {filter.filter(), filter.filter() + count};
}

// The mask that the dark modules of `mask` should have: every neighbour bit consistent.
std::vector<std::uint8_t> consistentMask(const std::vector<std::uint8_t>& mask, int width)
{
    // Only the dark flag of each byte is kept and the links are worked out afresh, so a stale 31
    // beside a cleared module differs from the result.
    std::vector<std::uint8_t> modules(mask.size());
    for (std::size_t i = 0; i < mask.size(); ++i)
        modules[i] = mask[i] >= 16 ? 1 : 0;
    return test::neighbourMaskOf(modules.data(), width);
}

bool isDark(const QRFilter& filter, int row, int column)
{
    return filter.filter()[row * filter.width() + column] >= 16;
}

// A y-up layer of the geometry's size.
QImage layer(const DrawGeometry& g)
{
    QImage image(g.imageResolution, g.imageResolution, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill, comparing two layers would mean
    // nothing.
    image.fill(Qt::transparent);
    return image;
}

QRgb pixelAt(const QImage& image, qreal x, qreal y)
{
    // y counts from the bottom edge: in 290 rows y = 180 is row 110 and y = 0.5 is row 289. y = 0
    // would give row 290, outside the picture, hence the half-pixel coordinates in the tests.
    return image.pixel(int(x), int(image.height() - y));
}

} // namespace

TEST(LogoPlacement, SizesOfTheLayouts)
{
    struct Case
    {
        QSizeF image;
        std::int32_t layout;
        std::int32_t size;
        QSizeF expected;
    };
    // At size 100 the shorter side spans the symbol's modules less 16, here 9 × 10 = 90 pixels;
    // layout 4 takes the whole 290 instead. So 100 × 10 would become 900 × 90, and cutting the
    // width to 250 brings the height to 25. The size is a percentage: 200 gives 180, and 60 in
    // layout 4 gives 174.
    const Case cases[] = {
        {{16, 16}, 0, 100, {90, 90}},
        {{16, 16}, 0, 50, {45, 45}},
        {{32, 16}, 1, 100, {180, 90}},
        {{16, 32}, 2, 100, {90, 180}},
        {{16, 16}, 3, 100, {90, 90}},
        {{16, 16}, 4, 100, {290, 290}},
        {{32, 16}, 4, 100, {580, 290}},
        {{16, 16}, 4, 60, {174, 174}},
        // Wider than the symbol: the width is cut to the symbol's 250 pixels.
        {{100, 10}, 0, 100, {250, 25}},
        {{10, 100}, 0, 100, {25, 250}},
        // Only the aspect ratio counts.
        {{1000, 1000}, 0, 100, {90, 90}},
        {{16, 16}, 0, 200, {180, 180}},
    };
    const DrawGeometry g = DrawGeometry::make(25, 10);
    for (const Case& c : cases) {
        const QSizeF size = logoSize(g, c.image, c.layout, c.size);
        EXPECT_DOUBLE_EQ(size.width(), c.expected.width())
            << c.image.width() << "x" << c.image.height() << " layout " << c.layout << " size " << c.size;
        EXPECT_DOUBLE_EQ(size.height(), c.expected.height())
            << c.image.width() << "x" << c.image.height() << " layout " << c.layout << " size " << c.size;
    }
}

TEST(LogoPlacement, EmptyInputIsNoLogo)
{
    const DrawGeometry g = DrawGeometry::make(25, 10);
    EXPECT_EQ(logoSize(g, {0, 0}, 0, 100), QSizeF(0, 0));
    EXPECT_EQ(logoSize(g, {16, 0}, 0, 100), QSizeF(0, 0));
    EXPECT_EQ(logoSize(g, {-16, 16}, 0, 100), QSizeF(0, 0));
    EXPECT_EQ(logoSize(g, {16, 16}, 0, 0), QSizeF(0, 0));
    EXPECT_EQ(logoSize(g, {16, 16}, 0, -20), QSizeF(0, 0));
    // Layouts run from 0 to 4; a number on either side of that gives no logo.
    EXPECT_EQ(logoSize(g, {16, 16}, 5, 100), QSizeF(0, 0));
    EXPECT_EQ(logoSize(g, {16, 16}, -1, 100), QSizeF(0, 0));
    // No room between the finder patterns of a symbol of 16 modules or fewer.
    EXPECT_EQ(logoSize(DrawGeometry::make(16, 10), {16, 16}, 0, 100), QSizeF(0, 0));
    EXPECT_EQ(logoSize(DrawGeometry::make(21, 0), {16, 16}, 0, 100), QSizeF(0, 0));
    EXPECT_TRUE(logoRect(g, {16, 16}, 0, 0).isEmpty());
    EXPECT_TRUE(logoRect(g, {0, 0}, 4, 100).isEmpty());
}

TEST(LogoPlacement, RectIsCentred)
{
    const DrawGeometry g = DrawGeometry::make(25, 10);
    // (290 - 90) / 2 = 100, and (290 - 180) / 2 = 55 for a side of 180.
    EXPECT_EQ(logoRect(g, {16, 16}, 0, 100), QRectF(100, 100, 90, 90));
    EXPECT_EQ(logoRect(g, {32, 16}, 1, 100), QRectF(55, 100, 180, 90));
    EXPECT_EQ(logoRect(g, {16, 16}, 4, 100), QRectF(0, 0, 290, 290));
    EXPECT_EQ(logoRect(g, {16, 16}, 0, 200), QRectF(55, 55, 180, 180));
}

TEST(LogoPlacement, DrawsTheLogoUprightAtItsPlace)
{
    // Top half red, bottom half blue.
    QImage logo(16, 16, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::blue);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            logo.setPixel(x, y, QColor(Qt::red).rgba());

    const DrawGeometry g = DrawGeometry::make(25, 10);
    QImage image = layer(g);
    {
        // The scope ends the painter before the pixels are read.
        QPainter painter(&image);
        painter.setTransform(yUpTransform(g.imageResolution));
        drawLogo(painter, g, logo, 0, 100);
    }
    // The logo spans 100 to 190 both ways. With y up, 180 is near its top edge and must show the
    // source's first rows, so drawLogo has to make up for the flip in the transform. 95 and 195
    // lie 5 pixels outside.
    EXPECT_EQ(pixelAt(image, 145, 180), QColor(Qt::red).rgba());
    EXPECT_EQ(pixelAt(image, 145, 110), QColor(Qt::blue).rgba());
    EXPECT_EQ(pixelAt(image, 95, 145), 0u);
    EXPECT_EQ(pixelAt(image, 195, 145), 0u);

    QImage covered = layer(g);
    {
        QPainter painter(&covered);
        painter.setTransform(yUpTransform(g.imageResolution));
        drawLogo(painter, g, fixtureLogo("opaque.png"), 4, 100);
    }
    const QRgb colour = fixtureLogo("opaque.png").pixel(0, 0);
    // Three corners, half a pixel inside, and the centre: layout 4 reaches over the margin too.
    for (const QPointF point : {QPointF(0.5, 0.5), QPointF(289.5, 289.5), QPointF(0.5, 289.5), QPointF(145, 145)})
        EXPECT_EQ(pixelAt(covered, point.x(), point.y()), colour) << point.x() << "," << point.y();
}

TEST(LogoPlacement, DrawsNothingWithoutALogo)
{
    const DrawGeometry g = DrawGeometry::make(25, 10);
    QImage image = layer(g);
    {
        QPainter painter(&image);
        painter.setTransform(yUpTransform(g.imageResolution));
        drawLogo(painter, g, QImage(), 0, 100);
        drawLogo(painter, g, fixtureLogo("opaque.png"), 0, 0);
        drawLogo(painter, g, fixtureLogo("opaque.png"), 7, 100);
    }
    EXPECT_EQ(image, layer(g));
}

TEST(LogoPlacement, AHugeSizeCoversTheImage)
{
    const DrawGeometry g = DrawGeometry::make(25, 10);
    QImage image = layer(g);
    {
        QPainter painter(&image);
        painter.setTransform(yUpTransform(g.imageResolution));
        // 90 × 20,000,000 is 1.8e9 pixels a side, still below the largest 32-bit int. The points
        // checked lie in the margin, so the cut to the symbol's width must not hold the enlarged
        // logo back.
        drawLogo(painter, g, fixtureLogo("opaque.png"), 0, 2'000'000'000);
    }
    EXPECT_EQ(pixelAt(image, 0.5, 0.5), fixtureLogo("opaque.png").pixel(0, 0));
    EXPECT_EQ(pixelAt(image, 289.5, 289.5), fixtureLogo("opaque.png").pixel(0, 0));
}

TEST(LogoPlacement, CoverageGridAroundTheLogo)
{
    const DrawGeometry g = DrawGeometry::make(25, 10);
    // 90 pixels cover modules 8 to 16; half a module more on each side makes a box of 10, from 7.5
    // to 17.5. The grid takes every module the box touches, 7 up to but not including 18, and the
    // padding is the distance from the grid's edge to the box.
    const LogoCoverageGrid square = logoCoverageGrid(g, {90, 90});
    EXPECT_EQ(square.firstColumn, 7);
    EXPECT_EQ(square.endColumn, 18);
    EXPECT_EQ(square.firstRow, 7);
    EXPECT_EQ(square.endRow, 18);
    EXPECT_FLOAT_EQ(square.paddingLeft, 0.5f);
    EXPECT_FLOAT_EQ(square.paddingTop, 0.5f);
    EXPECT_FLOAT_EQ(square.boxWidth, 10.0f);
    EXPECT_FLOAT_EQ(square.boxHeight, 10.0f);

    // The logo starts at (55 - 20) / 10 = 3.5 modules, so the widened box runs from 3 to 22
    // exactly and needs no padding.
    const LogoCoverageGrid wide = logoCoverageGrid(g, {180, 90});
    EXPECT_EQ(wide.firstColumn, 3);
    EXPECT_EQ(wide.endColumn, 22);
    EXPECT_EQ(wide.rows(), 11);
    EXPECT_FLOAT_EQ(wide.paddingLeft, 0.0f);
    EXPECT_FLOAT_EQ(wide.boxWidth, 19.0f);

    // As wide as the symbol: the grid reaches half a module beyond it.
    const LogoCoverageGrid full = logoCoverageGrid(g, {250, 25});
    // The box runs from -0.5 to 25.5. Indices outside the symbol are therefore normal, and code
    // that uses them on the mask has to skip them.
    EXPECT_EQ(full.firstColumn, -1);
    EXPECT_EQ(full.endColumn, 26);

    EXPECT_TRUE(logoCoverageGrid(g, {0, 0}).isEmpty());
}

TEST(LogoPlacement, CoverageOfAnOpaqueLogo)
{
    const QImage logo = fixtureLogo("opaque.png");
    const QStringList inside = transparentImagePixels(logo, 11, 11, 0.5f, 0.5f);
    EXPECT_EQ(inside, QStringList(121, QStringLiteral("0")));

    // With a padding of 1.5 the outermost modules stay uncovered.
    const QStringList framed = transparentImagePixels(logo, 13, 13, 1.5f, 1.5f);
    ASSERT_EQ(framed.size(), 169);
    for (int row = 0; row < 13; ++row) {
        for (int column = 0; column < 13; ++column) {
            // The box runs from 1.5 to 11.5: modules 1 and 11 are half under the logo and count as
            // covered, 0 and 12 are not touched.
            const bool edge = row == 0 || row == 12 || column == 0 || column == 12;
            EXPECT_EQ(framed[row * 13 + column], edge ? u"1" : u"0") << row << "," << column;
        }
    }
}

TEST(LogoPlacement, TransparentPartsDoNotCover)
{
    // Left half opaque, right half transparent.
    const QStringList pixels = transparentImagePixels(fixtureLogo("transparent.png"), 10, 10, 0, 0);
    ASSERT_EQ(pixels.size(), 100);
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(pixels[row * 10 + column], u"0") << row << "," << column;
        // The halves meet at 5, so columns 4 and 5 beside the seam are left unchecked.
        for (int column = 6; column < 10; ++column)
            EXPECT_EQ(pixels[row * 10 + column], u"1") << row << "," << column;
    }
}

TEST(LogoPlacement, NoCoverageTestForEmptyInput)
{
    const QImage logo = fixtureLogo("opaque.png");
    EXPECT_TRUE(transparentImagePixels(QImage(), 10, 10, 0, 0).isEmpty());
    EXPECT_TRUE(transparentImagePixels(logo, 0, 10, 0, 0).isEmpty());
    EXPECT_TRUE(transparentImagePixels(logo, 10, -1, 0, 0).isEmpty());
    // 10 - 2 × 5 leaves a box of no size.
    EXPECT_TRUE(transparentImagePixels(logo, 10, 10, 5, 5).isEmpty());
    EXPECT_TRUE(transparentImagePixels(logo, maximumCoverageGridSide + 1, 1, 0, 0).isEmpty());
}

TEST(LogoPlacement, ClearingRemovesTheCoveredDarkModules)
{
    const MatrixSymbol symbol = darkSymbol(25);
    const auto filter = QRFilter::filterWithQRCode(symbol.code());
    ASSERT_NE(filter, nullptr);
    const DrawGeometry g = DrawGeometry::make(25, 10);

    const QStringList coverage = erasePixelsUnderLogo(*filter, g, fixtureLogo("opaque.png"), 2, 100);
    EXPECT_EQ(coverage, QStringList(121, QStringLiteral("0")));
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 25; ++column) {
            const bool under = row >= 7 && row < 18 && column >= 7 && column < 18;
            EXPECT_EQ(isDark(*filter, row, column), !under) << row << "," << column;
        }
    }
    // The neighbours lose their bits towards the cleared modules.
    EXPECT_EQ(filter->filter()[6 * 25 + 10], 16 | 1 | 2 | 8);
    // Column 18 is right of the cleared area and loses 1, its left link; row 6 above the area
    // loses 4, its link downwards.
    EXPECT_EQ(filter->filter()[10 * 25 + 18], 16 | 2 | 4 | 8);
    EXPECT_EQ(maskOf(*filter), consistentMask(maskOf(*filter), 25));
}

TEST(LogoPlacement, ClearingKeepsModulesUnderTransparentParts)
{
    const MatrixSymbol symbol = darkSymbol(25);
    const auto filter = QRFilter::filterWithQRCode(symbol.code());
    const DrawGeometry g = DrawGeometry::make(25, 10);
    // The box spans 7.5 to 17.5, so the logo's halves meet at 12.5, inside column 12.
    erasePixelsUnderLogo(*filter, g, fixtureLogo("transparent.png"), 2, 100);
    // In the grid the logo's opaque half reaches columns 7 to 12, its transparent half 13 to 17.
    EXPECT_FALSE(isDark(*filter, 12, 9));
    EXPECT_TRUE(isDark(*filter, 12, 16));
    EXPECT_EQ(maskOf(*filter), consistentMask(maskOf(*filter), 25));
}

TEST(LogoPlacement, FillingMakesASolidLinkedArea)
{
    // Dark modules touch the area from above, below and the left, one lies inside it and one far
    // away, so linked and unlinked cases both occur.
    MatrixSymbol symbol = MatrixSymbol::light(25);
    for (const auto& [row, column] : std::vector<std::pair<int, int>> {{6, 10}, {18, 12}, {12, 6}, {12, 12}, {3, 3}})
        symbol.setDark(row, column);
    const auto filter = QRFilter::filterWithQRCode(symbol.code());
    const DrawGeometry g = DrawGeometry::make(25, 10);

    const QStringList coverage = addPixelsUnderLogo(*filter, g, fixtureLogo("opaque.png"), 3, 100);
    EXPECT_EQ(coverage.size(), 121);
    for (int row = 7; row < 18; ++row)
        for (int column = 7; column < 18; ++column)
            EXPECT_TRUE(isDark(*filter, row, column)) << row << "," << column;
    EXPECT_EQ(filter->filter()[6 * 25 + 10], 16 | 4); // linked to the area below it
    // The upper link, 8, comes from the dark module in row 6.
    EXPECT_EQ(filter->filter()[7 * 25 + 10], 16 | 1 | 2 | 4 | 8);
    EXPECT_EQ(filter->filter()[7 * 25 + 7], 16 | 2 | 4); // outer corner of the area
    EXPECT_EQ(filter->filter()[3 * 25 + 3], 16);         // away from the logo
    // Apart from the three fixed corner bytes, every bit agrees with the dark modules.
    std::vector<std::uint8_t> expected = consistentMask(maskOf(*filter), 25);
    // 22 is 16 | 2 | 4, 21 is 16 | 1 | 4 and 26 is 16 | 2 | 8. Each corner claims both its
    // neighbours although they are light here, so the recomputed mask cannot supply these values.
    expected[0] = 22;
    expected[24] = 21;
    expected[24 * 25] = 26;
    EXPECT_EQ(maskOf(*filter), expected);
}

TEST(LogoPlacement, EachEditRunsOnlyForItsLayout)
{
    const MatrixSymbol symbol = darkSymbol(25);
    const auto filter = QRFilter::filterWithQRCode(symbol.code());
    const std::vector<std::uint8_t> original = maskOf(*filter);
    const DrawGeometry g = DrawGeometry::make(25, 10);
    const QImage logo = fixtureLogo("opaque.png");

    for (const std::int32_t layout : {0, 1, 3, 4, 9}) {
        // Byte 100 is row 4, column 0. Spoiling it proves that the call builds the mask anew from
        // the symbol instead of just leaving it alone.
        filter->filter()[100] = 0;
        EXPECT_TRUE(erasePixelsUnderLogo(*filter, g, logo, layout, 100).isEmpty()) << layout;
        EXPECT_EQ(maskOf(*filter), original) << layout; // rebuilt, not edited
    }
    EXPECT_TRUE(addPixelsUnderLogo(*filter, g, logo, 2, 100).isEmpty());
    EXPECT_EQ(maskOf(*filter), original);

    // Layout 2 then 0 brings the cleared modules back.
    erasePixelsUnderLogo(*filter, g, logo, 2, 100);
    EXPECT_NE(maskOf(*filter), original);
    erasePixelsUnderLogo(*filter, g, logo, 0, 100);
    EXPECT_EQ(maskOf(*filter), original);
}

TEST(LogoPlacement, WithoutALogoTheMaskStaysAsTheSymbolGivesIt)
{
    const MatrixSymbol symbol = darkSymbol(25);
    const auto filter = QRFilter::filterWithQRCode(symbol.code());
    const std::vector<std::uint8_t> original = maskOf(*filter);
    const DrawGeometry g = DrawGeometry::make(25, 10);
    // The layouts fit the edits here, so it is the null picture, or the size of 0, that stops
    // them.
    EXPECT_TRUE(erasePixelsUnderLogo(*filter, g, QImage(), 2, 100).isEmpty());
    EXPECT_TRUE(addPixelsUnderLogo(*filter, g, QImage(), 3, 100).isEmpty());
    EXPECT_TRUE(erasePixelsUnderLogo(*filter, g, fixtureLogo("opaque.png"), 2, 0).isEmpty());
    EXPECT_EQ(maskOf(*filter), original);
}

TEST(LogoPlacement, AnOversizedLogoClearsTheWholeSymbol)
{
    const MatrixSymbol symbol = darkSymbol(21);
    const auto filter = QRFilter::filterWithQRCode(symbol.code());
    const DrawGeometry g = DrawGeometry::make(21, 10);
    // The base is (21 - 16) × 10 = 50 pixels, so 1000 gives 500, twice the picture's 250. The grid
    // still ends one module beyond the symbol on each side, 21 + 2 = 23. The second pass starts
    // from a full mask because each call rebuilds it.
    for (const std::int32_t size : {1000, 2'000'000'000}) {
        const QStringList coverage = erasePixelsUnderLogo(*filter, g, fixtureLogo("opaque.png"), 2, size);
        EXPECT_EQ(coverage.size(), 23 * 23) << size;
        EXPECT_EQ(maskOf(*filter), std::vector<std::uint8_t>(21 * 21, 0)) << size;
    }
}

TEST(LogoPlacement, SvgLogoCoversOnlyItsDisc)
{
    const QImage logo = fixtureLogo("logo.svg");
    ASSERT_FALSE(logo.isNull());
    const MatrixSymbol symbol = darkSymbol(25);
    const auto filter = QRFilter::filterWithQRCode(symbol.code());
    const DrawGeometry g = DrawGeometry::make(25, 10);
    erasePixelsUnderLogo(*filter, g, logo, 2, 100);
    EXPECT_FALSE(isDark(*filter, 12, 12));
    // Row 8 lies under the disc in the middle column, while the grid's corners (7, 7) and (17, 17)
    // stay outside it and keep their modules.
    EXPECT_FALSE(isDark(*filter, 8, 12));
    EXPECT_TRUE(isDark(*filter, 7, 7));
    EXPECT_TRUE(isDark(*filter, 17, 17));
    EXPECT_EQ(maskOf(*filter), consistentMask(maskOf(*filter), 25));
}
