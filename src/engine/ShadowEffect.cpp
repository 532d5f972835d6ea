#include "ShadowEffect.h"

#include "DrawGeometry.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace wux {

namespace {

// Box sizes of three successive box blurs that together approximate a Gaussian of `sigma`.
std::array<int, 3> boxSizes(double sigma)
{
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4));
    std::array<int, 3> sizes {};
    for (int i = 0; i < 3; ++i)
        sizes[std::size_t(i)] = i < m ? lower : upper;
    return sizes;
}

// Alpha in 1/256 steps of a level, so the passes lose no visible precision.
using Level = std::uint16_t;

std::vector<int> boxRadii(double sigma)
{
    std::vector<int> radii;
    if (!(sigma > 0))
        return radii;
    for (const int size : boxSizes(sigma)) {
        if ((size - 1) / 2 > 0)
            radii.push_back((size - 1) / 2);
    }
    return radii;
}

// One box blur of half width r down the columns of a strip (zero outside); the inner loops run
// across the strip and vectorise.
void boxBlurStrip(const Level* in, Level* out, int stripWidth, int height, int r, std::int32_t* sum)
{
    std::fill(sum, sum + stripWidth, 0);
    const auto at = [stripWidth](const Level* p, int y) { return p + std::size_t(y) * std::size_t(stripWidth); };
    for (int k = 0; k <= r && k < height; ++k) {
        const Level* add = at(in, k);
        for (int x = 0; x < stripWidth; ++x)
            sum[x] += add[x];
    }
    const float scale = 1.0f / float(2 * r + 1);
    for (int y = 0; y < height; ++y) {
        Level* dst = out + std::size_t(y) * std::size_t(stripWidth);
        for (int x = 0; x < stripWidth; ++x)
            dst[x] = Level(std::int32_t(float(sum[x]) * scale + 0.5f));
        if (y + r + 1 < height) {
            const Level* add = at(in, y + r + 1);
            for (int x = 0; x < stripWidth; ++x)
                sum[x] += add[x];
        }
        if (y - r >= 0) {
            const Level* remove = at(in, y - r);
            for (int x = 0; x < stripWidth; ++x)
                sum[x] -= remove[x];
        }
    }
}

// The box blurs of a strip, ping-ponging between its two buffers; returns the one with the result.
Level* blurStrip(Level* data, Level* spare, int stripWidth, int height, const std::vector<int>& radii)
{
    std::array<std::int32_t, 64> sums {};
    for (const int r : radii) {
        boxBlurStrip(data, spare, stripWidth, height, r, sums.data());
        std::swap(data, spare);
    }
    return data;
}

// Rows are blurred in groups laid out column by column, so that the same vectorised strip passes
// serve both directions.
constexpr int kRowGroup = 16;
constexpr int kColumnStrip = 64;

// The source's alpha, grown by the margin on every side, blurred along every row.
std::vector<Level> blurredRows(const QImage& argb, int grow, int width, int height, const std::vector<int>& radii)
{
    std::vector<Level> plane(std::size_t(width) * std::size_t(height), 0);
    std::vector<Level> a(std::size_t(width) * kRowGroup);
    std::vector<Level> b(a.size());
    const bool opaque = argb.format() == QImage::Format_RGB32;
    const int sourceWidth = argb.width();
    const int sourceHeight = argb.height();
    for (int y0 = 0; y0 < sourceHeight; y0 += kRowGroup) {
        const int n = std::min(kRowGroup, sourceHeight - y0);
        std::fill(a.begin(), a.end(), Level(0));
        for (int k = 0; k < n; ++k) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y0 + k));
            Level* to = a.data() + std::size_t(grow) * std::size_t(n) + std::size_t(k);
            for (int x = 0; x < sourceWidth; ++x)
                to[std::size_t(x) * std::size_t(n)] = Level((opaque ? 255u : (line[x] >> 24)) << 8);
        }
        const Level* result = blurStrip(a.data(), b.data(), n, width, radii);
        for (int k = 0; k < n; ++k) {
            Level* row = plane.data() + std::size_t(y0 + k + grow) * std::size_t(width);
            const Level* from = result + std::size_t(k);
            for (int x = 0; x < width; ++x)
                row[x] = from[std::size_t(x) * std::size_t(n)];
        }
    }
    return plane;
}

} // namespace

ShadowParameters designShadow(const QColor& color, float length, std::int32_t angle, float pixelResolution,
                              double blurRadius)
{
    // t = (A + 270) mod 360; the offset is (cos t, −sin t) × L / 10 × pr.
    const double t = double((std::int64_t(angle) + 270) % 360) * std::numbers::pi / 180.0;
    const double distance = double(length) / 10.0 * double(pixelResolution);
    ShadowParameters shadow;
    shadow.offset = QPointF(std::cos(t) * distance, -std::sin(t) * distance);
    shadow.blurRadius = blurRadius;
    shadow.color = color;
    shadow.color.setAlphaF(1.0f);
    return shadow;
}

// Box blurs along the two axes commute, so the rows are done first (in groups laid out column by
// column), then the columns in strips narrow enough to stay in the cache, straight into the tinted
// image. Sums are integers; alpha is carried in 1/256 of a level.
QImage shadowImage(const QImage& source, const QColor& color, double blurRadius, int* margin)
{
    const double sigma = std::max(0.0, blurRadius) / 2;
    const int grow = int(std::ceil(3 * sigma)) + 1;
    if (margin)
        *margin = grow;
    if (source.isNull())
        return {};
    const QImage argb = source.format() == QImage::Format_ARGB32_Premultiplied ||
            source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_RGB32
        ? source
        : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = argb.width() + 2 * grow;
    const int height = argb.height() + 2 * grow;
    const std::vector<int> radii = boxRadii(sigma);
    const std::vector<Level> plane = blurredRows(argb, grow, width, height, radii);

    // Premultiplied colour per alpha level, rounded to the nearest level.
    const float opacity = std::clamp(float(color.alphaF()), 0.0f, 1.0f);
    std::array<QRgb, 256> tint {};
    for (int a = 0; a < 256; ++a) {
        const float value = float(a) / 255.0f;
        tint[std::size_t(a)] =
            qRgba(int(float(color.redF()) * value * 255 + 0.5f), int(float(color.greenF()) * value * 255 + 0.5f),
                  int(float(color.blueF()) * value * 255 + 0.5f), a);
    }
    const auto scale = std::uint32_t(std::lround(opacity * 256.0f));

    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    uchar* bits = result.bits();
    const auto stride = std::size_t(result.bytesPerLine());
    std::vector<Level> a(std::size_t(kColumnStrip) * std::size_t(height));
    std::vector<Level> b(a.size());
    for (int x0 = 0; x0 < width; x0 += kColumnStrip) {
        const int n = std::min(kColumnStrip, width - x0);
        for (int y = 0; y < height; ++y)
            std::copy_n(plane.data() + std::size_t(y) * std::size_t(width) + std::size_t(x0), n,
                        a.data() + std::size_t(y) * std::size_t(n));
        const Level* strip = blurStrip(a.data(), b.data(), n, height, radii);
        for (int y = 0; y < height; ++y) {
            const Level* row = strip + std::size_t(y) * std::size_t(n);
            auto* line = reinterpret_cast<QRgb*>(bits + std::size_t(y) * stride) + x0;
            for (int x = 0; x < n; ++x)
                line[x] = tint[std::min<std::uint32_t>(255, (row[x] * scale + 32768) >> 16)];
        }
    }
    return result;
}

void drawImageWithShadow(QPainter& painter, const QRectF& rect, const QImage& image, const ShadowParameters& shadow)
{
    if (image.isNull() || rect.isEmpty())
        return;
    const double scaleX = rect.width() / image.width();
    const double scaleY = rect.height() / image.height();
    int margin = 0;
    // The blur is given in target pixels; blur the source at its own scale.
    const QImage shade = shadowImage(image, shadow.color, shadow.blurRadius / std::max(1e-9, scaleX), &margin);
    const QRectF shadeRect(rect.x() + shadow.offset.x() - margin * scaleX,
                           rect.y() + shadow.offset.y() - margin * scaleY, rect.width() + 2 * margin * scaleX,
                           rect.height() + 2 * margin * scaleY);
    drawImageUpright(painter, shadeRect, shade);
    drawImageUpright(painter, rect, image);
}

} // namespace wux
