#include "ShadowEffect.h"

#include "DrawGeometry.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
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

// One box blur of half width r along rows (stride 1) or columns (stride width).
void boxBlur(const std::vector<float>& in, std::vector<float>& out, int width, int height, int r, bool horizontal)
{
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const int step = horizontal ? 1 : width;
    const float scale = 1.0f / float(2 * r + 1);
    for (int line = 0; line < lines; ++line) {
        const int base = horizontal ? line * width : line;
        float sum = 0;
        for (int k = -r; k <= r; ++k) {
            const int idx = std::clamp(k, 0, length - 1);
            sum += (k < 0 || k >= length) ? 0.0f : in[std::size_t(base + idx * step)];
        }
        for (int i = 0; i < length; ++i) {
            out[std::size_t(base + i * step)] = sum * scale;
            const int add = i + r + 1;
            const int remove = i - r;
            if (add < length)
                sum += in[std::size_t(base + add * step)];
            if (remove >= 0)
                sum -= in[std::size_t(base + remove * step)];
        }
    }
}

} // namespace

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
    if (sigma > 0) {
        std::vector<float> tmp(a.size());
        for (const int size : boxSizes(sigma)) {
            const int r = (size - 1) / 2;
            if (r <= 0)
                continue;
            boxBlur(a, tmp, width, height, r, true);
            boxBlur(tmp, a, width, height, r, false);
        }
    }
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    const float red = float(color.redF()), green = float(color.greenF()), blue = float(color.blueF());
    const float opacity = float(color.alphaF());
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        const float* row = a.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            const float value = std::clamp(row[x] * opacity, 0.0f, 1.0f);
            line[x] = qRgba(int(std::lround(red * value * 255)), int(std::lround(green * value * 255)),
                            int(std::lround(blue * value * 255)), int(std::lround(value * 255)));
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
