/*
 * Runs the same random premultiplied pixels through the PixelLines routines and through QPainter,
 * and expects equal images to the bit. The helpers make the inputs and paint the expected
 * pictures; the tests hand raw row pointers to the routines, row by row, and then compare whole
 * images. The generators have fixed seeds, so a failing width and round can be run again.
 */
#include "engine/PixelMath.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace wux;

namespace {

// Random premultiplied pixels; many wholly transparent or opaque, as in the layers of a drawing.
QImage randomLine(std::mt19937& random, int width, bool opaque = false)
{
    QImage line(width, 3, QImage::Format_ARGB32_Premultiplied);
    std::uniform_int_distribution<int> pick(0, 5);
    std::uniform_int_distribution<int> level(0, 255);
    for (int y = 0; y < line.height(); ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(line.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // An opaque line skips the pick. Otherwise kinds 0 and 1 each give about one pixel in
            // six alpha 0 or 255, and kinds 2 to 5 take a random alpha.
            const int kind = opaque ? 1 : pick(random);
            const int a = kind == 0 ? 0 : kind == 1 ? 255 : level(random);
            // A premultiplied channel must not exceed its alpha, so alpha 100 allows 0 to 100 and
            // alpha 0 forces 0.
            std::uniform_int_distribution<int> channel(0, a);
            pixels[x] = qRgba(channel(random), channel(random), channel(random), a);
        }
    }
    return line;
}

// Draws the images source-over in list order. The base comes by value, so the caller's picture
// stays as it was.
QImage paintedOver(QImage under, const std::initializer_list<QImage>& images)
{
    QPainter painter(&under);
    for (const QImage& image : images)
        painter.drawImage(QPointF(0, 0), image);
    painter.end();
    return under;
}

// White with the shapes cut out, as the painter makes it.
QImage holesOf(const QImage& shapes)
{
    QImage holes(shapes.size(), QImage::Format_ARGB32_Premultiplied);
    holes.fill(Qt::white);
    QPainter painter(&holes);
    // Scales the white by one minus the shape's alpha: 255 leaves nothing, 0 leaves full white.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.drawImage(QPointF(0, 0), shapes);
    painter.end();
    return holes;
}

// White, the colour over it, and the shapes destination-in.
QImage cutOf(const QImage& color, const QImage& shapes)
{
    QImage cut(color.size(), QImage::Format_ARGB32_Premultiplied);
    cut.fill(Qt::white);
    QPainter painter(&cut);
    painter.drawImage(QPointF(0, 0), color);
    // Now only the alpha of the source counts: it scales what is painted so far, so alpha 0 clears
    // the pixel.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(QPointF(0, 0), shapes);
    painter.end();
    return cut;
}

// The non-const scanLine detaches shared pixels, so writing here leaves other copies of the image
// alone.
std::uint32_t* line(QImage& image, int y)
{
    return reinterpret_cast<std::uint32_t*>(image.scanLine(y));
}

const std::uint32_t* line(const QImage& image, int y)
{
    return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
}

} // namespace

// The line operations give the painter's pixels to the bit, for every length (four at a time and
// the rest one by one) and for random pixels, so the layers they compose look as painted.
TEST(PixelLinesTest, LinesArePaintedAsThePainterPaintsThem)
{
    std::mt19937 random(35);
    // Widths 1 to 3 have no group of four, 4, 8 and 12 leave no rest, and 13 is three groups and
    // one.
    for (int width = 1; width <= 13; ++width) {
        for (int round = 0; round < 20; ++round) {
            const std::string where = "width " + std::to_string(width) + ", round " + std::to_string(round);
            const QImage under = randomLine(random, width, round % 2 == 0);
            const QImage shade = randomLine(random, width);
            const QImage image = randomLine(random, width);
            const QImage shapes = randomLine(random, width);

            QImage drawn = under;
            // Starts with uninitialised pixels, so the comparison also shows that the routine
            // writes each of them.
            QImage drawnFrom(width, under.height(), QImage::Format_ARGB32_Premultiplied);
            QImage drawnAlone = under;
            QImage color = under;
            QImage cut(width, under.height(), QImage::Format_ARGB32_Premultiplied);
            QImage plainColor = under;
            QImage cutAlone(width, under.height(), QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < under.height(); ++y) {
                // With a null second pointer the destination is its own base; the next call reads
                // the base from another line and must give the same pixels.
                PixelLines::drawOver(line(drawn, y), nullptr, line(shade, y), line(image, y), width);
                PixelLines::drawOver(line(drawnFrom, y), line(under, y), line(shade, y), line(image, y), width);
                PixelLines::drawOver(line(drawnAlone, y), nullptr, nullptr, line(image, y), width);
                // One call changes the colour line in place and also fills the cut line; the next
                // passes null for both the shade and the cut to show that they are optional.
                PixelLines::whitenOutside(line(color, y), line(shapes, y), line(shade, y), line(cut, y), width);
                PixelLines::whitenOutside(line(plainColor, y), line(shapes, y), nullptr, nullptr, width);
                PixelLines::cutToShapes(line(cutAlone, y), line(under, y), line(shapes, y), width);
            }
            EXPECT_TRUE(drawn == paintedOver(under, {shade, image})) << where;
            EXPECT_TRUE(drawnFrom == drawn) << where;
            EXPECT_TRUE(drawnAlone == paintedOver(under, {image})) << where;
            // The shade goes on first, then white wherever the shapes leave a hole. The cut is
            // expected from this whitened colour, not from the bare one.
            const QImage whitened = paintedOver(under, {shade, holesOf(shapes)});
            EXPECT_TRUE(color == whitened) << where;
            EXPECT_TRUE(cut == cutOf(whitened, shapes)) << where;
            EXPECT_TRUE(plainColor == paintedOver(under, {holesOf(shapes)})) << where;
            EXPECT_TRUE(cutAlone == cutOf(under, shapes)) << where;
        }
    }
}

// Black coverage drawn over a line is the painter's black of that alpha drawn source-over.
TEST(PixelLinesTest, BlackCoverageIsPaintedAsBlackOfThatAlpha)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 3);
    std::uniform_int_distribution<int> level(0, 255);
    for (int width = 1; width <= 13; ++width) {
        for (int round = 0; round < 20; ++round) {
            const QImage under = randomLine(random, width);
            std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width));
            QImage black(width, 1, QImage::Format_ARGB32_Premultiplied);
            for (int x = 0; x < width; ++x) {
                const int kind = pick(random);
                coverage[std::size_t(x)] = std::uint8_t(kind == 0 ? 0 : kind == 1 ? 255 : level(random));
                // With all channels 0, the plain and the premultiplied value are the same, so the
                // alpha alone carries the coverage.
                black.setPixel(x, 0, qRgba(0, 0, 0, coverage[std::size_t(x)]));
            }
            QImage drawn = under.copy(0, 0, width, 1);
            PixelLines::blackOver(line(drawn, 0), coverage.data(), width);
            EXPECT_TRUE(drawn == paintedOver(under.copy(0, 0, width, 1), {black})) << width << " " << round;
        }
    }
}
