#include "ShadowEffect.h"

#include "DrawGeometry.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <type_traits>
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

// Scratch planes kept between shadows, so a redraw does not fault in fresh pages.
template <typename Sum> std::vector<Sum>& scratch(int which)
{
    thread_local std::array<std::vector<Sum>, 5> planes;
    return planes[std::size_t(which)];
}

template <typename Sum> Sum* scratchOf(int which, std::size_t size)
{
    std::vector<Sum>& plane = scratch<Sum>(which);
    if (plane.size() < size)
        plane.resize(size);
    return plane.data();
}

// One unnormalised box sum of half width r down `lines` lines of `length` values (zero outside),
// the lines `inStride` and `outStride` values apart; the inner loops run along the lines and
// vectorise.
template <typename Sum>
void boxSum(const Sum* in, std::size_t inStride, Sum* out, std::size_t outStride, int length, int lines, int r,
            Sum* sum)
{
    std::fill(sum, sum + length, Sum(0));
    for (int k = 0; k <= r && k < lines; ++k) {
        const Sum* add = in + std::size_t(k) * inStride;
        for (int x = 0; x < length; ++x)
            sum[x] += add[x];
    }
    for (int k = 0; k < lines; ++k) {
        std::copy_n(sum, length, out + std::size_t(k) * outStride);
        if (k + r + 1 < lines) {
            const Sum* add = in + std::size_t(k + r + 1) * inStride;
            for (int x = 0; x < length; ++x)
                sum[x] += add[x];
        }
        if (k - r >= 0) {
            const Sum* remove = in + std::size_t(k - r) * inStride;
            for (int x = 0; x < length; ++x)
                sum[x] -= remove[x];
        }
    }
}

struct Box
{
    int left = 0;
    int top = 0;
    int right = 0; // exclusive
    int bottom = 0;
    bool isEmpty() const { return right <= left || bottom <= top; }
};

// The smallest rectangle holding every pixel with alpha.
Box alphaBounds(const QImage& argb)
{
    if (argb.format() == QImage::Format_RGB32)
        return {0, 0, argb.width(), argb.height()};
    const int width = argb.width();
    const int height = argb.height();
    Box box {width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        int first = 0;
        while (first < width && (line[first] >> 24) == 0)
            ++first;
        if (first == width)
            continue;
        int last = width - 1;
        while ((line[last] >> 24) == 0)
            --last;
        box.left = std::min(box.left, first);
        box.right = std::max(box.right, last + 1);
        box.top = std::min(box.top, y);
        box.bottom = y + 1;
    }
    return box;
}

// Box blurs along the two axes commute and are exact in integers: the rows are summed first, on a
// transposed plane so the same vectorised passes serve both axes, then brought to 1/256 of a level
// and summed down the columns. Only the alpha's bounding box grown by the blur's reach is worked on;
// everything beyond it stays transparent.
template <typename Sum>
void blurInto(QImage& result, const QImage& argb, int grow, const std::vector<int>& radii,
              const std::array<QRgb, 256>& tint, float opacity)
{
    const Box source = alphaBounds(argb);
    if (source.isEmpty()) {
        result.fill(0);
        return;
    }
    int reach = 0;
    double product = 1;
    for (const int r : radii) {
        reach += r;
        product *= double(2 * r + 1);
    }
    const int width = result.width();
    const int height = result.height();
    const Box region {std::max(0, source.left + grow - reach), std::max(0, source.top + grow - reach),
                      std::min(width, source.right + grow + reach), std::min(height, source.bottom + grow + reach)};
    // Only what lies outside the region is cleared; the region is written in full below.
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        if (y < region.top || y >= region.bottom) {
            std::fill_n(line, width, 0u);
            continue;
        }
        std::fill_n(line, region.left, 0u);
        std::fill(line + region.right, line + width, 0u);
    }
    const int columns = region.right - region.left;
    const int rows = region.bottom - region.top;
    const int sourceRows = source.bottom - source.top;
    const int firstRow = source.top + grow - region.top; // the source's first row in the region
    const bool opaque = argb.format() == QImage::Format_RGB32;

    // Rows: the box sums along groups of source rows, interleaved so that the rows of a group run side
    // by side, in lines padded with zeros; then brought to 1/256 of a level.
    using Real = std::conditional_t<sizeof(Sum) == 4, float, double>;
    const auto toLevel = Real(256.0 / product);
    constexpr int kGroup = 8;
    const int pad = (radii.empty() ? 0 : *std::max_element(radii.begin(), radii.end())) + 1;
    const auto padded = std::size_t(columns + 2 * pad) * kGroup;
    Sum* lines = scratchOf<Sum>(3, 2 * padded);
    std::fill_n(lines, 2 * padded, Sum(0));
    Sum* c = scratchOf<Sum>(1, std::size_t(columns) * std::size_t(rows));
    std::fill_n(c, std::size_t(columns) * std::size_t(firstRow), Sum(0));
    std::fill(c + std::size_t(columns) * std::size_t(firstRow + sourceRows),
              c + std::size_t(columns) * std::size_t(rows), Sum(0));
    const int columnOffset = source.left + grow - region.left;
    const int sourceColumns = source.right - source.left;
    for (int y0 = 0; y0 < sourceRows; y0 += kGroup) {
        const int n = std::min(kGroup, sourceRows - y0);
        Sum* in = lines + std::size_t(pad) * kGroup;
        Sum* out = in + padded;
        std::fill_n(in, std::size_t(columns) * kGroup, Sum(0));
        for (int k = 0; k < n; ++k) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(source.top + y0 + k)) + source.left;
            Sum* to = in + std::size_t(columnOffset) * kGroup + std::size_t(k);
            for (int x = 0; x < sourceColumns; ++x)
                to[std::size_t(x) * kGroup] = Sum(opaque ? 255u : (line[x] >> 24));
        }
        for (const int r : radii) {
            std::array<Sum, kGroup> sum {};
            for (int x = -r; x < r; ++x) {
                for (int k = 0; k < kGroup; ++k)
                    sum[std::size_t(k)] += in[std::ptrdiff_t(x) * kGroup + k];
            }
            for (int x = 0; x < columns; ++x) {
                const Sum* add = in + std::ptrdiff_t(x + r) * kGroup;
                const Sum* remove = in + std::ptrdiff_t(x - r) * kGroup;
                Sum* to = out + std::ptrdiff_t(x) * kGroup;
                for (int k = 0; k < kGroup; ++k) {
                    sum[std::size_t(k)] += add[k];
                    to[k] = sum[std::size_t(k)];
                    sum[std::size_t(k)] -= remove[k];
                }
            }
            std::swap(in, out);
        }
        for (std::size_t i = 0; i < std::size_t(columns) * kGroup; ++i)
            in[i] = Sum(Real(in[i]) * toLevel + Real(0.5));
        for (int k = 0; k < n; ++k) {
            Sum* to = c + std::size_t(firstRow + y0 + k) * std::size_t(columns);
            for (int x = 0; x < columns; ++x)
                to[x] = in[std::size_t(x) * kGroup + std::size_t(k)];
        }
    }
    // Columns: strips narrow enough to stay in the cache go through every box sum and are tinted
    // on the way out.
    constexpr int kStrip = 64;
    Sum* sums = scratchOf<Sum>(0, kStrip);
    Sum* first = scratchOf<Sum>(2, std::size_t(kStrip) * std::size_t(rows));
    Sum* second = scratchOf<Sum>(4, std::size_t(kStrip) * std::size_t(rows));
    const auto toAlpha = Real(double(opacity) / (256.0 * product));
    for (int x0 = 0; x0 < columns; x0 += kStrip) {
        const int n = std::min(kStrip, columns - x0);
        const Sum* from = c + x0;
        std::size_t fromStride = std::size_t(columns);
        for (const int r : radii) {
            boxSum(from, fromStride, first, std::size_t(n), n, rows, r, sums);
            from = first;
            fromStride = std::size_t(n);
            std::swap(first, second);
        }
        for (int y = 0; y < rows; ++y) {
            const Sum* level = from + std::size_t(y) * fromStride;
            auto* line = reinterpret_cast<QRgb*>(result.scanLine(region.top + y)) + region.left + x0;
            for (int x = 0; x < n; ++x)
                line[x] = tint[std::size_t(std::min(255, int(Real(level[x]) * toAlpha + Real(0.5))))];
        }
    }
}

} // namespace

double outerShadowBlurRadius(float pixelResolution)
{
    return pixelResolution / 3.0;
}

double innerShadowBlurRadius(float pixelResolution)
{
    return 2.0 * pixelResolution / 3.0;
}

double shadowSigma(double blurRadius)
{
    return std::max(0.0, blurRadius) / 2;
}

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

namespace {

// The shadow into `result`, which is reused when it has the size and nobody else holds it.
void shadowInto(QImage& result, const QImage& source, const QColor& color, double blurRadius, int* margin)
{
    const double sigma = shadowSigma(blurRadius);
    const int grow = int(std::ceil(3 * sigma)) + 1;
    if (margin)
        *margin = grow;
    if (source.isNull()) {
        result = QImage();
        return;
    }
    const QImage argb = source.format() == QImage::Format_ARGB32_Premultiplied ||
            source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_RGB32
        ? source
        : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = argb.width() + 2 * grow;
    const int height = argb.height() + 2 * grow;
    const std::vector<int> radii = boxRadii(sigma);

    // Premultiplied colour per alpha level, rounded to the nearest level.
    const float opacity = std::clamp(float(color.alphaF()), 0.0f, 1.0f);
    std::array<QRgb, 256> tint {};
    for (int a = 0; a < 256; ++a) {
        const float value = float(a) / 255.0f;
        tint[std::size_t(a)] =
            qRgba(int(float(color.redF()) * value * 255 + 0.5f), int(float(color.greenF()) * value * 255 + 0.5f),
                  int(float(color.blueF()) * value * 255 + 0.5f), a);
    }

    if (result.width() != width || result.height() != height || !result.isDetached() ||
        result.format() != QImage::Format_ARGB32_Premultiplied)
        result = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return;
    // Column sums reach 65280 × the product of the box widths; 32 bits hold it for every usual blur.
    double product = 1;
    for (const int r : radii)
        product *= double(2 * r + 1);
    if (65280.0 * product < 2147483647.0)
        blurInto<std::int32_t>(result, argb, grow, radii, tint, opacity);
    else
        blurInto<std::int64_t>(result, argb, grow, radii, tint, opacity);
}

} // namespace

QImage shadowImage(const QImage& source, const QColor& color, double blurRadius, int* margin)
{
    QImage result;
    shadowInto(result, source, color, blurRadius, margin);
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
    // Redraws of the same size blur into the same image.
    thread_local QImage shade;
    shadowInto(shade, image, shadow.color, shadow.blurRadius / std::max(1e-9, scaleX), &margin);
    const QRectF shadeRect(rect.x() + shadow.offset.x() - margin * scaleX,
                           rect.y() + shadow.offset.y() - margin * scaleY, rect.width() + 2 * margin * scaleX,
                           rect.height() + 2 * margin * scaleY);
    drawImageUpright(painter, shadeRect, shade);
    drawImageUpright(painter, rect, image);
}

} // namespace wux
