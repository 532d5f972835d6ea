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

// One unnormalised box sum of half width r down `lines` lines of `length` values (zero outside),
// the lines `inStride` and `outStride` values apart; the inner loops run along the lines and
// vectorise.
template <typename In, typename Sum>
void boxSum(const In* in, std::size_t inStride, Sum* out, std::size_t outStride, int length, int lines, int r, Sum* sum)
{
    std::fill(sum, sum + length, Sum(0));
    for (int k = 0; k <= r && k < lines; ++k) {
        const In* add = in + std::size_t(k) * inStride;
        for (int x = 0; x < length; ++x)
            sum[x] += add[x];
    }
    for (int k = 0; k < lines; ++k) {
        std::copy_n(sum, length, out + std::size_t(k) * outStride);
        if (k + r + 1 < lines) {
            const In* add = in + std::size_t(k + r + 1) * inStride;
            for (int x = 0; x < length; ++x)
                sum[x] += add[x];
        }
        if (k - r >= 0) {
            const In* remove = in + std::size_t(k - r) * inStride;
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

// The alpha the shadow is cast by: the source's, or 255 minus it.
struct AlphaSource
{
    AlphaSource(const QImage& image, bool invertedAlpha)
        : argb(image)
        , inverted(invertedAlpha)
        , opaque(image.format() == QImage::Format_RGB32)
    {
    }

    std::uint32_t at(const QRgb* line, int x) const
    {
        const std::uint32_t a = opaque ? 255u : (line[x] >> 24);
        return inverted ? 255u - a : a;
    }

    const QImage& argb;
    const bool inverted;
    const bool opaque;
};

// The smallest rectangle holding every pixel that casts a shadow.
Box alphaBounds(const AlphaSource& source)
{
    const QImage& argb = source.argb;
    const int width = argb.width();
    const int height = argb.height();
    if (source.opaque)
        return source.inverted ? Box {} : Box {0, 0, width, height};
    // A pixel casts nothing when its alpha is 0 (255 when inverted).
    const std::uint32_t none = source.inverted ? 255u : 0u;
    Box box {width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        int first = 0;
        while (first < width && (line[first] >> 24) == none)
            ++first;
        if (first == width)
            continue;
        int last = width - 1;
        while ((line[last] >> 24) == none)
            --last;
        box.left = std::min(box.left, first);
        box.right = std::max(box.right, last + 1);
        box.top = std::min(box.top, y);
        box.bottom = y + 1;
    }
    return box;
}

// The blurred alpha levels of a shade: width × height bytes.
struct Levels
{
    std::uint8_t* bytes = nullptr;
    int width = 0;
    int height = 0;

    std::uint8_t* line(int y) const { return bytes + std::size_t(y) * std::size_t(width); }
};

} // namespace

template <typename Sum> class BlurPlanes
{
public:
    Sum* of(int which, std::size_t size)
    {
        std::vector<Sum>& plane = m_planes[std::size_t(which)];
        if (plane.size() < size)
            plane.resize(size);
        return plane.data();
    }

    // The plane between the two passes: levels of 1/256, which 16 bits hold.
    std::uint16_t* levels(std::size_t size)
    {
        if (m_levels.size() < size)
            m_levels.resize(size);
        return m_levels.data();
    }

private:
    std::array<std::vector<Sum>, 5> m_planes;
    std::vector<std::uint16_t> m_levels;
};

class ShadowBlurScratch
{
public:
    template <typename Sum> BlurPlanes<Sum>& planes()
    {
        if constexpr (sizeof(Sum) == 4)
            return m_narrow;
        else
            return m_wide;
    }

private:
    BlurPlanes<std::int32_t> m_narrow;
    BlurPlanes<std::int64_t> m_wide;
};

namespace {

// Box blurs along the two axes commute and are exact in integers: the rows are summed first, on a
// transposed plane so the same vectorised passes serve both axes, then brought to 1/256 of a level
// and summed down the columns. Only the alpha's bounding box grown by the blur's reach is worked on;
// everything beyond it stays transparent.
template <typename Sum>
void blurInto(const Levels& result, const AlphaSource& alpha, int grow, const std::vector<int>& radii, float opacity,
              BlurPlanes<Sum>& scratch)
{
    const int width = result.width;
    const int height = result.height;
    const Box source = alphaBounds(alpha);
    if (source.isEmpty()) {
        std::fill_n(result.bytes, std::size_t(width) * std::size_t(height), std::uint8_t(0));
        return;
    }
    int reach = 0;
    double product = 1;
    for (const int r : radii) {
        reach += r;
        product *= double(2 * r + 1);
    }
    const Box region {std::max(0, source.left + grow - reach), std::max(0, source.top + grow - reach),
                      std::min(width, source.right + grow + reach), std::min(height, source.bottom + grow + reach)};
    // Only what lies outside the region is cleared; the region is written in full below.
    for (int y = 0; y < height; ++y) {
        std::uint8_t* line = result.line(y);
        if (y < region.top || y >= region.bottom) {
            std::fill_n(line, width, std::uint8_t(0));
            continue;
        }
        std::fill_n(line, region.left, std::uint8_t(0));
        std::fill(line + region.right, line + width, std::uint8_t(0));
    }
    const int columns = region.right - region.left;
    const int rows = region.bottom - region.top;
    const int sourceRows = source.bottom - source.top;
    const int firstRow = source.top + grow - region.top; // the source's first row in the region

    // Rows: the box sums along groups of source rows, interleaved so that the rows of a group run side
    // by side, in lines padded with zeros; then brought to 1/256 of a level.
    using Real = std::conditional_t<sizeof(Sum) == 4, float, double>;
    const auto toLevel = Real(256.0 / product);
    constexpr int kGroup = 8;
    const int pad = (radii.empty() ? 0 : *std::max_element(radii.begin(), radii.end())) + 1;
    const auto padded = std::size_t(columns + 2 * pad) * kGroup;
    Sum* lines = scratch.of(3, 2 * padded);
    std::fill_n(lines, 2 * padded, Sum(0));
    // At most 255 × 256 after the rows: the plane to the columns is half as large as the sums.
    std::uint16_t* c = scratch.levels(std::size_t(columns) * std::size_t(rows));
    std::fill_n(c, std::size_t(columns) * std::size_t(firstRow), std::uint16_t(0));
    std::fill(c + std::size_t(columns) * std::size_t(firstRow + sourceRows),
              c + std::size_t(columns) * std::size_t(rows), std::uint16_t(0));
    const int columnOffset = source.left + grow - region.left;
    const int sourceColumns = source.right - source.left;
    for (int y0 = 0; y0 < sourceRows; y0 += kGroup) {
        const int n = std::min(kGroup, sourceRows - y0);
        Sum* in = lines + std::size_t(pad) * kGroup;
        Sum* out = in + padded;
        std::fill_n(in, std::size_t(columns) * kGroup, Sum(0));
        for (int k = 0; k < n; ++k) {
            const auto* line =
                reinterpret_cast<const QRgb*>(alpha.argb.constScanLine(source.top + y0 + k)) + source.left;
            Sum* to = in + std::size_t(columnOffset) * kGroup + std::size_t(k);
            for (int x = 0; x < sourceColumns; ++x)
                to[std::size_t(x) * kGroup] = Sum(alpha.at(line, x));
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
            std::uint16_t* to = c + std::size_t(firstRow + y0 + k) * std::size_t(columns);
            for (int x = 0; x < columns; ++x)
                to[x] = std::uint16_t(in[std::size_t(x) * kGroup + std::size_t(k)]);
        }
    }
    // Columns: strips narrow enough to stay in the cache go through every box sum and are brought to
    // alpha levels on the way out.
    constexpr int kStrip = 64;
    Sum* sums = scratch.of(0, kStrip);
    Sum* first = scratch.of(2, std::size_t(kStrip) * std::size_t(rows));
    Sum* second = scratch.of(4, std::size_t(kStrip) * std::size_t(rows));
    const auto toAlpha = Real(double(opacity) / (256.0 * product));
    const auto write = [&](const auto* from, std::size_t fromStride, int x0, int n) {
        for (int y = 0; y < rows; ++y) {
            const auto* level = from + std::size_t(y) * fromStride;
            std::uint8_t* line = result.line(region.top + y) + region.left + x0;
            for (int x = 0; x < n; ++x)
                line[x] = std::uint8_t(std::min(255, int(Real(level[x]) * toAlpha + Real(0.5))));
        }
    };
    for (int x0 = 0; x0 < columns; x0 += kStrip) {
        const int n = std::min(kStrip, columns - x0);
        if (radii.empty()) {
            write(c + x0, std::size_t(columns), x0, n);
            continue;
        }
        boxSum(c + x0, std::size_t(columns), first, std::size_t(n), n, rows, radii[0], sums);
        std::swap(first, second);
        for (std::size_t k = 1; k < radii.size(); ++k) {
            boxSum(second, std::size_t(n), first, std::size_t(n), n, rows, radii[k], sums);
            std::swap(first, second);
        }
        write(second, std::size_t(n), x0, n);
    }
}

// The margin a shade grows by on every side for a blur radius.
int shadeMargin(double blurRadius)
{
    const double sigma = shadowSigma(blurRadius);
    return int(std::ceil(3 * sigma)) + 1;
}

const QImage& asArgb(const QImage& source, QImage& converted)
{
    if (source.format() == QImage::Format_ARGB32_Premultiplied || source.format() == QImage::Format_ARGB32 ||
        source.format() == QImage::Format_RGB32)
        return source;
    converted = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return converted;
}

// The blurred alpha of the source, grown by shadeMargin on every side, into `levels` (resized).
void blurLevels(std::vector<std::uint8_t>& levels, int& width, int& height, const QImage& source, bool inverted,
                double blurRadius, float opacity, ShadowBlurScratch& scratch)
{
    const double sigma = shadowSigma(blurRadius);
    const int grow = shadeMargin(blurRadius);
    QImage converted;
    const QImage& argb = asArgb(source, converted);
    width = argb.width() + 2 * grow;
    height = argb.height() + 2 * grow;
    levels.resize(std::size_t(width) * std::size_t(height));
    const Levels into {levels.data(), width, height};
    const AlphaSource alpha(argb, inverted);
    const std::vector<int> radii = boxRadii(sigma);
    // Column sums reach 65280 × the product of the box widths; 32 bits hold it for every usual blur.
    double product = 1;
    for (const int r : radii)
        product *= double(2 * r + 1);
    if (65280.0 * product < 2147483647.0)
        blurInto<std::int32_t>(into, alpha, grow, radii, opacity, scratch.planes<std::int32_t>());
    else
        blurInto<std::int64_t>(into, alpha, grow, radii, opacity, scratch.planes<std::int64_t>());
}

float shadeOpacity(const QColor& color)
{
    return std::clamp(float(color.alphaF()), 0.0f, 1.0f);
}

// The levels in the colour: premultiplied, each level rounded to the nearest channel value. `result`
// is reused when it has the size and nobody else holds it.
// Each level in the colour: premultiplied, rounded to the nearest channel value.
std::array<QRgb, 256> tintOf(const QColor& color)
{
    std::array<QRgb, 256> tint {};
    for (int a = 0; a < 256; ++a) {
        const float value = float(a) / 255.0f;
        tint[std::size_t(a)] =
            qRgba(int(float(color.redF()) * value * 255 + 0.5f), int(float(color.greenF()) * value * 255 + 0.5f),
                  int(float(color.blueF()) * value * 255 + 0.5f), a);
    }
    return tint;
}

void tintLevels(QImage& result, const std::uint8_t* levels, int width, int height, const QColor& color)
{
    const std::array<QRgb, 256> tint = tintOf(color);
    if (result.width() != width || result.height() != height || !result.isDetached() ||
        result.format() != QImage::Format_ARGB32_Premultiplied)
        result = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = levels + std::size_t(y) * std::size_t(width);
        auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x)
            to[x] = tint[from[x]];
    }
}

// Where drawImageWithShadow puts the shade of an image drawn into rect.
QRectF shadeRectFor(const QRectF& rect, const QSize& imageSize, const ShadowParameters& shadow, int margin)
{
    const double scaleX = rect.width() / imageSize.width();
    const double scaleY = rect.height() / imageSize.height();
    return {rect.x() + shadow.offset.x() - margin * scaleX, rect.y() + shadow.offset.y() - margin * scaleY,
            rect.width() + 2 * margin * scaleX, rect.height() + 2 * margin * scaleY};
}

// QRectF compares fuzzily; a placement is kept only for the very same rectangle.
bool sameRect(const QRectF& a, const QRectF& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// The blur is given in target pixels; the source is blurred at its own scale.
double sourceBlurRadius(const QRectF& rect, const QSize& imageSize, const ShadowParameters& shadow)
{
    const double scaleX = rect.width() / imageSize.width();
    return shadow.blurRadius / std::max(1e-9, scaleX);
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

QImage shadowImage(const QImage& source, const QColor& color, double blurRadius, int* margin)
{
    if (margin)
        *margin = shadeMargin(blurRadius);
    if (source.isNull())
        return {};
    ShadowBlurScratch scratch;
    std::vector<std::uint8_t> levels;
    int width = 0;
    int height = 0;
    blurLevels(levels, width, height, source, false, blurRadius, shadeOpacity(color), scratch);
    QImage result;
    tintLevels(result, levels.data(), width, height, color);
    return result;
}

void drawImageWithShadow(QPainter& painter, const QRectF& rect, const QImage& image, const ShadowParameters& shadow)
{
    if (image.isNull() || rect.isEmpty())
        return;
    int margin = 0;
    const QImage shade = shadowImage(image, shadow.color, sourceBlurRadius(rect, image.size(), shadow), &margin);
    drawImageUpright(painter, shadeRectFor(rect, image.size(), shadow, margin), shade);
    drawImageUpright(painter, rect, image);
}

ShadowLayer::ShadowLayer()
    : m_scratch(std::make_unique<ShadowBlurScratch>())
{
}

ShadowLayer::~ShadowLayer() = default;

void ShadowLayer::clear()
{
    m_hasLevels = false;
    m_hasShade = false;
    m_hasLayer = false;
    m_key = 0;
}

void ShadeRows::row(int y, std::uint32_t* into, int count) const
{
    const std::uint8_t* from =
        m_levels + std::size_t(y + m_origin.y()) * std::size_t(m_width) + std::size_t(m_origin.x());
    for (int x = 0; x < count; ++x)
        into[x] = m_tint[from[x]];
}

QImage ShadeRows::image(int side) const
{
    QImage layer(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < layer.height(); ++y)
        row(y, reinterpret_cast<std::uint32_t*>(layer.scanLine(y)), side);
    return layer;
}

void ShadowLayer::setKeepsStages(bool keep)
{
    m_keepsStages = keep;
}

void ShadowLayer::release()
{
    clear();
    std::vector<std::uint8_t>().swap(m_levels);
    m_shade = QImage();
    m_layer = QImage();
    m_scratch = std::make_unique<ShadowBlurScratch>();
}

std::optional<ShadeRows> ShadowLayer::rows(int side, const QRectF& rect, const QImage& source, bool invertedAlpha,
                                           std::uint64_t key, const ShadowParameters& shadow)
{
    if (m_keepsStages || source.isNull() || side <= 0 || rect.isEmpty())
        return std::nullopt;
    blur(rect, source, invertedAlpha, key, shadow);
    // A shade at a whole-pixel offset, at its own size, is the placed layer moved by the offset.
    const QRectF shadeRect = shadeRectFor(rect, source.size(), shadow, m_margin);
    const double left = shadeRect.x();
    const double top = double(side) - shadeRect.bottom();
    const auto whole = [](double value) { return std::abs(value - std::round(value)) < 1e-9; };
    if (!whole(left) || !whole(top) || shadeRect.width() != double(m_levelsWidth) ||
        shadeRect.height() != double(m_levelsHeight))
        return std::nullopt;
    const QPoint origin(-int(std::lround(left)), -int(std::lround(top)));
    if (origin.x() < 0 || origin.y() < 0 || origin.x() + side > m_levelsWidth || origin.y() + side > m_levelsHeight)
        return std::nullopt;
    ShadeRows rows;
    rows.m_levels = m_levels.data();
    rows.m_width = m_levelsWidth;
    rows.m_origin = origin;
    rows.m_tint = tintOf(shadow.color);
    return rows;
}

void ShadowLayer::blur(const QRectF& rect, const QImage& source, bool invertedAlpha, std::uint64_t key,
                       const ShadowParameters& shadow)
{
    const double blurRadius = sourceBlurRadius(rect, source.size(), shadow);
    const float opacity = shadeOpacity(shadow.color);
    const bool sameBlur = m_hasLevels && key != 0 && key == m_key && source.size() == m_sourceSize &&
        blurRadius == m_blurRadius && invertedAlpha == m_inverted && opacity == m_opacity;
    if (sameBlur)
        return;
    blurLevels(m_levels, m_levelsWidth, m_levelsHeight, source, invertedAlpha, blurRadius, opacity, *m_scratch);
    m_key = key;
    m_sourceSize = source.size();
    m_blurRadius = blurRadius;
    m_inverted = invertedAlpha;
    m_opacity = opacity;
    m_margin = shadeMargin(blurRadius);
    m_hasLevels = true;
    m_hasShade = false;
    ++m_blurs;
    if (!m_keepsStages)
        m_scratch = std::make_unique<ShadowBlurScratch>();
}

const QImage& ShadowLayer::layer(int side, const QRectF& rect, const QImage& source, bool invertedAlpha,
                                 std::uint64_t key, const ShadowParameters& shadow)
{
    if (source.isNull() || side <= 0 || rect.isEmpty()) {
        clear();
        m_layer = QImage();
        return m_layer;
    }
    const double blurRadius = sourceBlurRadius(rect, source.size(), shadow);
    const float opacity = shadeOpacity(shadow.color);
    const bool sameInputs = key != 0 && key == m_key && source.size() == m_sourceSize && blurRadius == m_blurRadius &&
        invertedAlpha == m_inverted && opacity == m_opacity;
    const QRgba64 color = shadow.color.rgba64();
    // Without kept stages the placed layer is all that is left of them.
    if (!m_keepsStages && m_hasLayer && sameInputs && color == m_color && side == m_side &&
        sameRect(shadeRectFor(rect, source.size(), shadow, m_margin), m_shadeRect))
        return m_layer;
    blur(rect, source, invertedAlpha, key, shadow);
    if (!m_hasShade || color != m_color) {
        tintLevels(m_shade, m_levels.data(), m_levelsWidth, m_levelsHeight, shadow.color);
        m_color = color;
        m_hasShade = true;
        m_hasLayer = false;
        ++m_tints;
        if (!m_keepsStages) {
            std::vector<std::uint8_t>().swap(m_levels);
            m_hasLevels = false;
        }
    }
    const QRectF shadeRect = shadeRectFor(rect, source.size(), shadow, m_margin);
    if (!m_hasLayer || side != m_side || !sameRect(shadeRect, m_shadeRect)) {
        if (m_layer.width() != side || m_layer.height() != side || !m_layer.isDetached() ||
            m_layer.format() != QImage::Format_ARGB32_Premultiplied)
            m_layer = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        m_layer.fill(Qt::transparent);
        QPainter painter(&m_layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(yUpTransform(side));
        drawImageUpright(painter, shadeRect, m_shade);
        painter.end();
        m_side = side;
        m_shadeRect = shadeRect;
        m_hasLayer = true;
        ++m_placements;
        if (!m_keepsStages) {
            m_shade = QImage();
            m_hasShade = false;
        }
    }
    return m_layer;
}

} // namespace wux
