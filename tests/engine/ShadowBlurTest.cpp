#include "engine/ShadowEffect.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

using namespace wux;

namespace {

// The three box widths whose succession approximates a Gaussian of sigma (Kovesi's rule).
std::array<int, 3> boxWidths(double sigma)
{
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4));
    return {0 < m ? lower : lower + 2, 1 < m ? lower : lower + 2, 2 < m ? lower : lower + 2};
}

// A plain reference in doubles: the alpha grown by the margin, three box blurs along the rows and
// three down the columns, zero outside.
std::vector<double> referenceBlur(const QImage& source, double sigma, int margin, int& width, int& height)
{
    width = source.width() + 2 * margin;
    height = source.height() + 2 * margin;
    std::vector<double> a(std::size_t(width * height), 0.0);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x)
            a[std::size_t((y + margin) * width + x + margin)] = qAlpha(source.pixel(x, y)) / 255.0;
    }
    const auto pass = [&](int r, bool rows) {
        std::vector<double> out(a.size(), 0.0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                double sum = 0;
                for (int k = -r; k <= r; ++k) {
                    const int xx = rows ? x + k : x;
                    const int yy = rows ? y : y + k;
                    if (xx >= 0 && yy >= 0 && xx < width && yy < height)
                        sum += a[std::size_t(yy * width + xx)];
                }
                out[std::size_t(y * width + x)] = sum / (2 * r + 1);
            }
        }
        a.swap(out);
    };
    for (const bool rows : {true, false}) {
        for (const int w : boxWidths(sigma)) {
            if ((w - 1) / 2 > 0)
                pass((w - 1) / 2, rows);
        }
    }
    return a;
}

} // namespace

// Random alpha (also wider and taller than the strips the blur works in) against the reference, for
// blur radii of the outer and inner shadow at pr 10 and a large one: within one level everywhere.
TEST(ShadowBlurTest, MatchesAPlainTripleBoxBlur)
{
    std::mt19937 random(5);
    struct Case
    {
        int width;
        int height;
        double blur;
    };
    const Case cases[] = {{7, 5, 10.0 / 3}, {90, 37, 10.0 / 3}, {70, 83, 20.0 / 3}, {40, 20, 30}, {3, 70, 1.2}};
    for (const Case& c : cases) {
        QImage source(c.width, c.height, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const int alpha = int(random() % 4) == 0 ? 0 : int(random() % 256);
                source.setPixel(x, y, qRgba(0, 0, 0, alpha));
            }
        }
        int margin = 0;
        const QImage shade = shadowImage(source, QColor(255, 128, 0), c.blur, &margin);
        int width = 0;
        int height = 0;
        const std::vector<double> expected = referenceBlur(source, c.blur / 2, margin, width, height);
        ASSERT_EQ(shade.size(), QSize(width, height));
        int largest = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const double value = expected[std::size_t(y * width + x)];
                const QRgb pixel = shade.pixel(x, y);
                largest = std::max(largest, std::abs(qAlpha(pixel) - int(value * 255 + 0.5)));
                // The colour is premultiplied by the shadow's alpha.
                EXPECT_NEAR(qRed(pixel), qAlpha(pixel), 1);
                EXPECT_NEAR(qGreen(pixel), qAlpha(pixel) * 128 / 255.0, 1);
                EXPECT_EQ(qBlue(pixel), 0);
            }
        }
        EXPECT_LE(largest, 1) << c.width << " x " << c.height << " blur " << c.blur;
    }
}

TEST(ShadowBlurTest, OpaqueFormatsCastAWholeShadow)
{
    QImage opaque(6, 6, QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QImage grey(6, 6, QImage::Format_Grayscale8);
    grey.fill(0);
    for (const QImage& source : {opaque, grey}) {
        int margin = 0;
        const QImage shade = shadowImage(source, Qt::black, 0, &margin);
        EXPECT_EQ(qAlpha(shade.pixel(margin + 2, margin + 2)), 255) << source.format();
        EXPECT_EQ(qAlpha(shade.pixel(0, 0)), 0) << source.format();
    }
}
