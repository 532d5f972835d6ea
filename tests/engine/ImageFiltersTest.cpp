/*
 * Checks the image filters against answers worked out independently: a slow sorting median, small
 * black and white drawings, and colours computed by hand. Random images go through both medians
 * and must agree exactly, while the drawings are turned from text to pixels and back so that a
 * failure can be read as a picture. The colour and grey tests feed tiny images and compare single
 * raw pixels. Formats, null images and non-numbers get their own checks. The helpers share no
 * state and work on 32-bit pixels.
 */
#include "engine/ImageFilters.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace wux;

namespace {

// Reads the stored 32 bits as they are, so the image must have a 32-bit format, x and y must lie
// inside it, and premultiplied colours come back still premultiplied.
QRgb pixelAt(const QImage& image, int x, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
}

void setPixelAt(QImage& image, int x, int y, QRgb value)
{
    reinterpret_cast<QRgb*>(image.scanLine(y))[x] = value;
}

// '#' white, anything else black.
QImage imageOf(const std::vector<std::string>& rows)
{
    // The first row sets the width, so there must be at least one row and none may be shorter than
    // the first.
    QImage image(int(rows[0].size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            setPixelAt(image, x, y, rows[std::size_t(y)][std::size_t(x)] == '#' ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
    return image;
}

// Undoes imageOf by looking at red alone. Anything but a full 255 becomes '.', so a filter that
// left greys behind would show up as black.
std::vector<std::string> rowsOf(const QImage& image)
{
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x)
            row += qRed(pixelAt(image, x, y)) == 255 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// The median of each channel over the 3×3 window, edges repeated, by sorting.
QImage referenceMedian(const QImage& image)
{
    QImage result(image.size(), image.format());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            std::array<std::array<int, 9>, 4> channels {};
            int k = 0;
            // Clamping repeats the edge: at x = 0 the offset -1 reads column 0 again, so a corner
            // pixel enters its own window four times. k runs from 0 to 8 across both loops.
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx, ++k) {
                    const QRgb p = pixelAt(image, std::clamp(x + dx, 0, image.width() - 1),
                                           std::clamp(y + dy, 0, image.height() - 1));
                    channels[0][std::size_t(k)] = qRed(p);
                    channels[1][std::size_t(k)] = qGreen(p);
                    channels[2][std::size_t(k)] = qBlue(p);
                    channels[3][std::size_t(k)] = qAlpha(p);
                }
            }
            for (auto& channel : channels)
                std::sort(channel.begin(), channel.end());
            // Index 4 is the middle of nine sorted values. Channels are sorted separately, so the
            // result may be a colour that no pixel in the window has.
            setPixelAt(result, x, y, qRgba(channels[0][4], channels[1][4], channels[2][4], channels[3][4]));
        }
    }
    return result;
}

} // namespace

TEST(ImageFilters, MedianMatchesSortedWindows)
{
    // The fixed seed repeats the same images from run to run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    // In the sizes of 1 and 2 every window crosses an edge, and 3×3 has just one pixel whose
    // window does not.
    for (const auto& [w, h] :
         std::vector<std::pair<int, int>> {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {3, 3}, {17, 5}, {64, 33}}) {
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int a = byte(random);
                // Scaling by alpha keeps each colour at or below it, as the premultiplied format
                // requires: 200 at alpha 128 becomes 200 * 128 / 255 = 100.
                setPixelAt(image, x, y,
                           qRgba(byte(random) * a / 255, byte(random) * a / 255, byte(random) * a / 255, a));
            }
        }
        EXPECT_EQ(medianFilteredImage(image), referenceMedian(image)) << w << "x" << h;
    }
}

TEST(ImageFilters, MedianRemovesSpecksAndThinLinesAndRoundsCorners)
{
    struct MedianCase
    {
        const char* name;
        std::vector<std::string> in;
        std::vector<std::string> out;
    };
    // A pixel turns white when at least five of its nine samples are. A speck has one and a thin
    // line three, so both vanish; a two-pixel line has six and stays; a square's corner has four
    // and is cut off.
    const MedianCase cases[] = {
        {"speck", {".....", "..#..", "....."}, {".....", ".....", "....."}},
        {"one-pixel line", {".....", "#####", "....."}, {".....", ".....", "....."}},
        {"two-pixel line", {"......", "######", "######", "......"}, {"......", "######", "######", "......"}},
        {"square corner",
         {"......", ".####.", ".####.", ".####.", ".####.", "......"},
         {"......", "..##..", ".####.", ".####.", "..##..", "......"}},
        // Edge pixels see themselves repeated, so a white border stays white.
        {"white edge", {"###", "###"}, {"###", "###"}},
    };
    for (const MedianCase& c : cases)
        EXPECT_EQ(rowsOf(medianFilteredImage(imageOf(c.in))), c.out) << c.name;
}

TEST(ImageFilters, SaturationMixesWithLuma)
{
    struct SaturationCase
    {
        QRgb in;
        double saturation;
        QRgb out;
    };
    // Luma of pure red, green and blue: 0.2125, 0.7154 and 0.0721 of 255 (54.2, 182.4, 18.4).
    const SaturationCase cases[] = {
        {qRgb(255, 0, 0), 0, qRgb(54, 54, 54)},    {qRgb(0, 255, 0), 0, qRgb(182, 182, 182)},
        {qRgb(0, 0, 255), 0, qRgb(18, 18, 18)},    {qRgb(255, 0, 0), 2, qRgb(255, 0, 0)},
        {qRgb(0, 255, 0), 0.5, qRgb(91, 219, 91)}, {qRgb(90, 90, 90), 3, qRgb(90, 90, 90)},
    };
    // Each channel moves away from or towards luma. Green at 0.5 gives 182.4 / 2 = 91 for red and
    // blue, and 182.4 + 72.6 / 2 = 219 for green. Red at 2 overshoots to 455.8 and -54.2, which
    // are clamped to 255 and 0. Grey equals its own luma, so no factor moves it.
    for (const SaturationCase& c : cases) {
        QImage image(1, 1, QImage::Format_RGB32);
        setPixelAt(image, 0, 0, c.in);
        EXPECT_EQ(pixelAt(colorControlledImage(image, {0, 1, c.saturation}), 0, 0), c.out) << c.saturation;
    }
}

TEST(ImageFilters, FormatsAndEmptyInput)
{
    QImage rgb(4, 3, QImage::Format_RGB32);
    rgb.fill(Qt::gray);
    QImage argb(4, 3, QImage::Format_ARGB32);
    argb.fill(QColor(10, 20, 30, 128));
    QImage grey(4, 3, QImage::Format_Grayscale8);
    grey.fill(100);
    const ColorControls neutral;

    EXPECT_EQ(colorControlledImage(rgb, neutral).format(), QImage::Format_RGB32);
    EXPECT_EQ(colorControlledImage(rgb, neutral), rgb);
    EXPECT_EQ(colorControlledImage(argb, neutral).format(), QImage::Format_ARGB32_Premultiplied);
    // Straight alpha comes back premultiplied, so the reference is Qt's own conversion and not the
    // input.
    EXPECT_EQ(colorControlledImage(argb, neutral), argb.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(colorControlledImage(grey, neutral).pixel(2, 1), qRgb(100, 100, 100));
    EXPECT_EQ(medianFilteredImage(rgb).format(), QImage::Format_RGB32);
    EXPECT_EQ(medianFilteredImage(argb).format(), QImage::Format_ARGB32_Premultiplied);

    // Numbers that are no numbers change nothing.
    EXPECT_EQ(colorControlledImage(rgb, {std::nan(""), 1, 1}), rgb);

    EXPECT_TRUE(colorControlledImage(QImage(), neutral).isNull());
    EXPECT_TRUE(medianFilteredImage(QImage()).isNull());
    EXPECT_TRUE(greyImage(QImage()).isNull());
}

TEST(ImageFilters, GreyIsLumaOverBlack)
{
    struct GreyCase
    {
        QRgb premultiplied;
        int grey;
    };
    // The weights are not those of the saturation test: pure red gives 77 here and 54 there. The
    // three primaries add up to 255, so white stays 255. Premultiplied colour is already what
    // shows over black, hence 128 for half-clear white.
    const GreyCase cases[] = {
        {qRgba(255, 0, 0, 255), 77},      {qRgba(0, 255, 0, 255), 149},     {qRgba(0, 0, 255, 255), 29},
        {qRgba(255, 255, 255, 255), 255}, {qRgba(128, 128, 128, 128), 128}, {qRgba(0, 0, 0, 0), 0},
    };
    for (const GreyCase& c : cases) {
        QImage image(3, 1, QImage::Format_ARGB32_Premultiplied);
        for (int x = 0; x < 3; ++x)
            setPixelAt(image, x, 0, c.premultiplied);
        const QImage grey = greyImage(image);
        // The next check reads one byte per pixel, which holds only for this format. It takes the
        // last of three pixels, so converting only the first would fail.
        ASSERT_EQ(grey.format(), QImage::Format_Grayscale8);
        EXPECT_EQ(int(grey.constScanLine(0)[2]), c.grey) << std::hex << c.premultiplied;
    }
    QImage alreadyGrey(5, 5, QImage::Format_Grayscale8);
    alreadyGrey.fill(42);
    EXPECT_EQ(greyImage(alreadyGrey), alreadyGrey);
}
