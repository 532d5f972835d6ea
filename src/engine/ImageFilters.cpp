#include "ImageFilters.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace wux {

namespace {

// RGB32 and ARGB32_Premultiplied are read as they are; every other format is converted first.
QImage argbSource(const QImage& image)
{
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The pixels a filter reads (argbSource) and the image of their size and format it writes; both
// null for a null image or when the result cannot be allocated.
std::pair<QImage, QImage> filterImages(const QImage& image)
{
    if (image.isNull())
        return {};
    QImage source = argbSource(image);
    QImage result(source.size(), source.format());
    if (result.isNull())
        return {};
    return {std::move(source), std::move(result)};
}

// Halves round up, also when the sum lands a hair below them (x/255 + 0.3 is never exact).
std::uint8_t byteOf(double value)
{
    if (!(value > 0))
        return 0;
    if (value >= 1)
        return 255;
    return std::uint8_t(std::min(std::floor(value * 255 + 0.5 + 1e-9), 255.0));
}

struct ControlledColour
{
    const ColorControls& controls;

    // r, g and b unpremultiplied, 0 to 1; the result is clamped.
    std::array<double, 3> operator()(double r, double g, double b) const
    {
        const double luma = 0.2125 * r + 0.7154 * g + 0.0721 * b;
        std::array<double, 3> rgb {r, g, b};
        for (double& c : rgb) {
            c = luma + (c - luma) * controls.saturation;
            c = (c + controls.brightness - 0.5) * controls.contrast + 0.5;
            c = std::clamp(c, 0.0, 1.0);
        }
        return rgb;
    }
};

} // namespace

QImage colorControlledImage(const QImage& image, const ColorControls& controls)
{
    auto [source, result] = filterImages(image);
    if (result.isNull())
        return {};
    if (!std::isfinite(controls.brightness) || !std::isfinite(controls.contrast) ||
        !std::isfinite(controls.saturation)) {
        std::memcpy(result.bits(), source.constBits(), std::size_t(source.sizeInBytes()));
        return result;
    }

    const ControlledColour colour {controls};
    // Opaque pixels with saturation 1 change each channel on its own: one table serves them.
    std::array<std::uint8_t, 256> table {};
    for (int v = 0; v < 256; ++v)
        table[std::size_t(v)] = byteOf((double(v) / 255 + controls.brightness - 0.5) * controls.contrast + 0.5);
    const bool byTable = controls.saturation == 1;

    const int width = source.width();
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = in[x];
            const int a = qAlpha(p);
            if (a == 255 && byTable) {
                out[x] = qRgba(table[std::size_t(qRed(p))], table[std::size_t(qGreen(p))], table[std::size_t(qBlue(p))],
                               255);
                continue;
            }
            if (a == 0) {
                out[x] = 0;
                continue;
            }
            const double alpha = double(a) / 255;
            const auto rgb = colour(double(qRed(p)) / a, double(qGreen(p)) / a, double(qBlue(p)) / a);
            out[x] = qRgba(byteOf(rgb[0] * alpha), byteOf(rgb[1] * alpha), byteOf(rgb[2] * alpha), a);
        }
    }
    return result;
}

namespace {

// One row of pixel bytes with one repeated edge pixel on either side.
void paddedRow(const QImage& image, int y, std::uint8_t* row)
{
    const int w = image.width();
    const auto* line = image.constScanLine(std::clamp(y, 0, image.height() - 1));
    std::memcpy(row + 4, line, std::size_t(w) * 4);
    std::memcpy(row, line, 4);
    std::memcpy(row + 4 + std::size_t(w) * 4, line + std::size_t(w - 1) * 4, 4);
}

void sortColumns(const std::uint8_t* __restrict a, const std::uint8_t* __restrict b, const std::uint8_t* __restrict c,
                 std::uint8_t* __restrict lo, std::uint8_t* __restrict mid, std::uint8_t* __restrict hi,
                 std::size_t count)
{
    for (std::size_t j = 0; j < count; ++j) {
        const std::uint8_t minAB = std::min(a[j], b[j]);
        const std::uint8_t maxAB = std::max(a[j], b[j]);
        lo[j] = std::min(minAB, c[j]);
        hi[j] = std::max(maxAB, c[j]);
        mid[j] = std::max(minAB, std::min(maxAB, c[j]));
    }
}

void medianOfWindows(const std::uint8_t* __restrict lo, const std::uint8_t* __restrict mid,
                     const std::uint8_t* __restrict hi, std::uint8_t* __restrict out, std::size_t count)
{
    for (std::size_t j = 0; j < count; ++j) {
        const std::uint8_t maxLo = std::max(std::max(lo[j], lo[j + 4]), lo[j + 8]);
        const std::uint8_t minHi = std::min(std::min(hi[j], hi[j + 4]), hi[j + 8]);
        const std::uint8_t m0 = mid[j];
        const std::uint8_t m1 = mid[j + 4];
        const std::uint8_t m2 = mid[j + 8];
        const std::uint8_t medMid = std::max(std::min(m0, m1), std::min(std::max(m0, m1), m2));
        out[j] = std::max(std::min(maxLo, medMid), std::min(std::max(maxLo, medMid), minHi));
    }
}

} // namespace

QImage medianFilteredImage(const QImage& image)
{
    auto [source, result] = filterImages(image);
    if (result.isNull())
        return {};

    // Every channel byte is filtered on its own; the pixel's neighbours lie 4 bytes to either side.
    // The three bytes of each column are sorted once (low, middle, high); the median of the 3×3
    // window is then the median of the highest low, the middle middle and the lowest high.
    const int w = source.width();
    const std::size_t bytes = (std::size_t(w) + 2) * 4;
    const std::size_t outBytes = std::size_t(w) * 4;
    std::vector<std::uint8_t> rows(bytes * 6);
    std::uint8_t* const above = rows.data();
    std::uint8_t* const here = above + bytes;
    std::uint8_t* const below = here + bytes;
    std::uint8_t* const lo = below + bytes;
    std::uint8_t* const mid = lo + bytes;
    std::uint8_t* const hi = mid + bytes;
    for (int y = 0; y < source.height(); ++y) {
        paddedRow(source, y - 1, above);
        paddedRow(source, y, here);
        paddedRow(source, y + 1, below);
        sortColumns(above, here, below, lo, mid, hi, bytes);
        medianOfWindows(lo, mid, hi, result.scanLine(y), outBytes);
    }
    return result;
}

QImage greyImage(const QImage& image)
{
    if (image.isNull())
        return {};
    if (image.format() == QImage::Format_Grayscale8)
        return image;
    const QImage source = argbSource(image);
    QImage result(source.size(), QImage::Format_Grayscale8);
    if (result.isNull())
        return {};
    const int width = source.width();
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        std::uint8_t* out = result.scanLine(y);
        // Premultiplied colour is the colour over black.
        for (int x = 0; x < width; ++x) {
            const QRgb p = in[x];
            out[x] = std::uint8_t((77 * qRed(p) + 150 * qGreen(p) + 29 * qBlue(p) + 128) >> 8);
        }
    }
    return result;
}

} // namespace wux
