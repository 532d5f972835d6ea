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
    thread_local std::array<std::vector<Sum>, 4> planes;
    return planes[std::size_t(which)];
}

template <typename Sum> Sum* scratchOf(int which, std::size_t size)
{
    std::vector<Sum>& plane = scratch<Sum>(which);
    if (plane.size() < size)
        plane.resize(size);
    return plane.data();
}

// One unnormalised box sum of half width r down a plane of `lines` lines of `length` values (zero
// outside); the inner loops run along the lines and vectorise.
template <typename Sum> void boxSum(const Sum* in, Sum* out, int length, int lines, int r, Sum* sum)
{
    const auto line = [length](auto* p, int k) { return p + std::size_t(k) * std::size_t(length); };
    std::fill(sum, sum + length, Sum(0));
    for (int k = 0; k <= r && k < lines; ++k) {
        const Sum* add = line(in, k);
        for (int x = 0; x < length; ++x)
            sum[x] += add[x];
    }
    for (int k = 0; k < lines; ++k) {
        std::copy_n(sum, length, line(out, k));
        if (k + r + 1 < lines) {
            const Sum* add = line(in, k + r + 1);
            for (int x = 0; x < length; ++x)
                sum[x] += add[x];
        }
        if (k - r >= 0) {
            const Sum* remove = line(in, k - r);
            for (int x = 0; x < length; ++x)
                sum[x] -= remove[x];
        }
    }
}

// The box sums in turn, ping-ponging between the two planes; returns the one with the result.
template <typename Sum>
Sum* boxSums(Sum* data, Sum* spare, int length, int lines, const std::vector<int>& radii, Sum* sum)
{
    for (const int r : radii) {
        boxSum(data, spare, length, lines, r, sum);
        std::swap(data, spare);
    }
    return data;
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
    Box box {argb.width(), argb.height(), 0, 0};
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        int first = 0;
        while (first < argb.width() && (line[first] >> 24) == 0)
            ++first;
        if (first == argb.width())
            continue;
        int last = argb.width() - 1;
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
    result.fill(0);
    const Box source = alphaBounds(argb);
    if (source.isEmpty())
        return;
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
    Sum* d = scratchOf<Sum>(2, std::size_t(columns) * std::size_t(rows));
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
    Sum* sums = scratchOf<Sum>(0, std::size_t(columns));
    const Sum* columnSums = boxSums(c, d, columns, rows, radii, sums);

    const auto toAlpha = Real(double(opacity) / (256.0 * product));
    for (int y = 0; y < rows; ++y) {
        const Sum* from = columnSums + std::size_t(y) * std::size_t(columns);
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(region.top + y)) + region.left;
        for (int x = 0; x < columns; ++x)
            line[x] = tint[std::size_t(std::min(255, int(Real(from[x]) * toAlpha + Real(0.5))))];
    }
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

    // Premultiplied colour per alpha level, rounded to the nearest level.
    const float opacity = std::clamp(float(color.alphaF()), 0.0f, 1.0f);
    std::array<QRgb, 256> tint {};
    for (int a = 0; a < 256; ++a) {
        const float value = float(a) / 255.0f;
        tint[std::size_t(a)] =
            qRgba(int(float(color.redF()) * value * 255 + 0.5f), int(float(color.greenF()) * value * 255 + 0.5f),
                  int(float(color.blueF()) * value * 255 + 0.5f), a);
    }

    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return {};
    // Column sums reach 65280 × the product of the box widths; 32 bits hold it for every usual blur.
    double product = 1;
    for (const int r : radii)
        product *= double(2 * r + 1);
    if (65280.0 * product < 2147483647.0)
        blurInto<std::int32_t>(result, argb, grow, radii, tint, opacity);
    else
        blurInto<std::int64_t>(result, argb, grow, radii, tint, opacity);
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
