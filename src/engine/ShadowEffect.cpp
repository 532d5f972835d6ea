#include "ShadowEffect.h"

#include "DrawGeometry.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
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

// One box blur of half width r along every row (zero outside the row).
void boxBlurRows(const std::vector<float>& in, std::vector<float>& out, int width, int height, int r)
{
    const float scale = 1.0f / float(2 * r + 1);
    for (int line = 0; line < height; ++line) {
        const float* src = in.data() + std::size_t(line) * std::size_t(width);
        float* dst = out.data() + std::size_t(line) * std::size_t(width);
        float sum = 0;
        for (int k = 0; k <= r && k < width; ++k)
            sum += src[k];
        for (int i = 0; i < width; ++i) {
            dst[i] = sum * scale;
            const int add = i + r + 1;
            const int remove = i - r;
            if (add < width)
                sum += src[add];
            if (remove >= 0)
                sum -= src[remove];
        }
    }
}

void transpose(const std::vector<float>& in, std::vector<float>& out, int width, int height)
{
    constexpr int block = 32;
    for (int y0 = 0; y0 < height; y0 += block) {
        for (int x0 = 0; x0 < width; x0 += block) {
            const int y1 = std::min(height, y0 + block);
            const int x1 = std::min(width, x0 + block);
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x)
                    out[std::size_t(x) * std::size_t(height) + std::size_t(y)] =
                        in[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            }
        }
    }
}

// The three box blurs along the rows, then, through a transposed copy, along the columns; box blurs
// in the two directions commute, so this equals alternating them.
void gaussianBlur(std::vector<float>& a, int width, int height, double sigma)
{
    std::vector<int> radii;
    for (const int size : boxSizes(sigma)) {
        if ((size - 1) / 2 > 0)
            radii.push_back((size - 1) / 2);
    }
    if (radii.empty())
        return;
    std::vector<float> tmp(a.size());
    const auto blurRows = [&](std::vector<float>& data, int w, int h) {
        for (const int r : radii) {
            boxBlurRows(data, tmp, w, h, r);
            data.swap(tmp);
        }
    };
    blurRows(a, width, height);
    std::vector<float> transposed(a.size());
    transpose(a, transposed, width, height);
    blurRows(transposed, height, width);
    transpose(transposed, a, height, width);
}

} // namespace

ShadowSpec designShadow(const QColor& color, float length, std::int32_t angle, float pixelResolution, double blurRadius)
{
    // t = (A + 270) mod 360; the offset is (cos t, −sin t) × L / 10 × pr.
    const double t = double((std::int64_t(angle) + 270) % 360) * std::numbers::pi / 180.0;
    const double distance = double(length) / 10.0 * double(pixelResolution);
    ShadowSpec spec;
    spec.offset = QPointF(std::cos(t) * distance, -std::sin(t) * distance);
    spec.blurRadius = blurRadius;
    spec.color = color;
    spec.color.setAlphaF(1.0f);
    return spec;
}

QImage shadowImage(const QImage& source, const QColor& color, double blurRadius, int* margin)
{
    const double sigma = std::max(0.0, blurRadius) / 2;
    const int grow = int(std::ceil(3 * sigma)) + 1;
    if (margin)
        *margin = grow;
    if (source.isNull())
        return {};
    const QImage alpha = source.convertToFormat(QImage::Format_Alpha8);
    const int width = source.width() + 2 * grow;
    const int height = source.height() + 2 * grow;
    std::vector<float> a(std::size_t(width) * std::size_t(height), 0.0f);
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar* line = alpha.constScanLine(y);
        float* row = a.data() + std::size_t(y + grow) * std::size_t(width) + std::size_t(grow);
        for (int x = 0; x < alpha.width(); ++x)
            row[x] = float(line[x]) / 255.0f;
    }
    if (sigma > 0)
        gaussianBlur(a, width, height, sigma);
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    const float red = float(color.redF()), green = float(color.greenF()), blue = float(color.blueF());
    const float opacity = float(color.alphaF());
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        const float* row = a.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            const float value = std::clamp(row[x] * opacity, 0.0f, 1.0f);
            // Premultiplied channels, rounded to the nearest level.
            line[x] = qRgba(int(red * value * 255 + 0.5f), int(green * value * 255 + 0.5f),
                            int(blue * value * 255 + 0.5f), int(value * 255 + 0.5f));
        }
    }
    return result;
}

void drawImageWithShadow(QPainter& painter, const QRectF& rect, const QImage& image, const ShadowSpec& shadow)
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
