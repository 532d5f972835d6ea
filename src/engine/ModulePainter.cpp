#include "ModulePainter.h"
#include "PixelMath.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace wux {

namespace {

// Shapes that agree to 1/1024 pixel share one rasterisation.
constexpr double kKeyScale = 1024;

inline std::uint64_t mix(std::uint64_t hash, std::uint64_t value)
{
    // FNV-1a over the value's bytes at once, then a final avalanche in makeKey.
    return (hash ^ value) * 0x100000001b3ull;
}

QPainterPath subpathOf(const QPainterPath& outline, int first, int end)
{
    QPainterPath path;
    path.setFillRule(outline.fillRule());
    for (int k = first; k < end; ++k) {
        const QPainterPath::Element e = outline.elementAt(k);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            path.moveTo(e.x, e.y);
            break;
        case QPainterPath::LineToElement:
            path.lineTo(e.x, e.y);
            break;
        case QPainterPath::CurveToElement:
            if (k + 2 < end) {
                const QPainterPath::Element c2 = outline.elementAt(k + 1);
                const QPainterPath::Element to = outline.elementAt(k + 2);
                path.cubicTo(e.x, e.y, c2.x, c2.y, to.x, to.y);
                k += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return path;
}

} // namespace

ModulePainter::ModulePainter(QImage& layer)
    : m_layer(layer)
{
}

void ModulePainter::fill(const QPainterPath& outline)
{
    m_sprites.clear();
    m_keys.clear();
    m_coverage.clear();
    m_firstByHash.clear();
    m_stamps = 0;
    if (m_layer.isNull() || outline.isEmpty())
        return;
    // Separate fills make a union, which is what the winding rule gives when every subpath runs the
    // same way; anything else is left to QPainter whole.
    if (m_layer.format() != QImage::Format_ARGB32_Premultiplied || outline.fillRule() != Qt::WindingFill) {
        fillWithPainter(outline);
        return;
    }
    QPainterPath rest;
    rest.setFillRule(outline.fillRule());
    bool oneWay = true;
    const std::vector<Subpath> subpaths = split(outline, rest, oneWay);
    if (!oneWay) {
        fillWithPainter(outline);
        return;
    }

    int scratchWidth = 0;
    int scratchHeight = 0;
    for (const Subpath& subpath : subpaths) {
        scratchWidth = std::max(scratchWidth, subpath.width);
        scratchHeight = std::max(scratchHeight, subpath.height);
    }
    if (!subpaths.empty()) {
        // One scratch image and one painter serve every shape.
        m_scratch = QImage(scratchWidth, scratchHeight, QImage::Format_Alpha8);
        m_scratch.fill(0);
        QPainter painter(&m_scratch);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const Subpath& subpath : subpaths) {
            const std::uint64_t hash = makeKey(outline, subpath);
            std::size_t index = findSprite(hash);
            if (index == noSprite) {
                Sprite sprite;
                sprite.keyOffset = m_keys.size();
                sprite.keySize = m_key.size();
                m_keys.insert(m_keys.end(), m_key.begin(), m_key.end());
                const auto found = m_firstByHash.find(hash);
                if (found != m_firstByHash.end())
                    sprite.next = found->second;
                rasterise(painter, outline, subpath, sprite);
                index = m_sprites.size();
                m_sprites.push_back(sprite);
                m_firstByHash[hash] = index;
            }
            stamp(m_sprites[index], subpath.originX, subpath.originY);
            ++m_stamps;
        }
        painter.end();
        m_scratch = QImage();
    }
    if (!rest.isEmpty())
        fillWithPainter(rest);
}

std::vector<ModulePainter::Subpath> ModulePainter::split(const QPainterPath& outline, QPainterPath& rest,
                                                         bool& oneWay) const
{
    int direction = 0;
    std::vector<Subpath> subpaths;
    const int count = outline.elementCount();
    // A shape may reach a pixel beyond the layer; anything larger is left to QPainter.
    const double limit = double(std::max(m_layer.width(), m_layer.height())) + 2;
    int first = 0;
    while (first < count) {
        int end = first + 1;
        while (end < count && outline.elementAt(end).type != QPainterPath::MoveToElement)
            ++end;
        double minX = std::numeric_limits<double>::infinity();
        double minY = minX;
        double maxX = -minX;
        double maxY = -minX;
        bool finite = true;
        // Twice the signed area of the polygon through all points, control points included: its
        // sign is the direction the subpath runs.
        double area = 0;
        const QPainterPath::Element start = outline.elementAt(first);
        QPointF previous(0, 0);
        for (int k = first; k < end; ++k) {
            const QPainterPath::Element e = outline.elementAt(k);
            finite = finite && std::isfinite(e.x) && std::isfinite(e.y);
            minX = std::min(minX, e.x);
            minY = std::min(minY, e.y);
            maxX = std::max(maxX, e.x);
            maxY = std::max(maxY, e.y);
            const QPointF point(e.x - start.x, e.y - start.y);
            area += previous.x() * point.y() - point.x() * previous.y();
            previous = point;
        }
        if (finite && std::abs(area) > 1e-6) {
            const int sign = area > 0 ? 1 : -1;
            if (direction == 0)
                direction = sign;
            else if (sign != direction)
                oneWay = false;
        }
        if (!finite || maxX - minX > limit || maxY - minY > limit || std::abs(minX) > 1e6 || std::abs(minY) > 1e6) {
            if (finite)
                rest.addPath(subpathOf(outline, first, end));
        } else if (end - first > 1 && maxX > minX && maxY > minY) {
            Subpath subpath;
            subpath.firstElement = first;
            subpath.endElement = end;
            subpath.originX = int(std::floor(minX));
            subpath.originY = int(std::floor(minY));
            // One pixel to spare on the far sides.
            subpath.width = int(std::ceil(maxX)) - subpath.originX + 1;
            subpath.height = int(std::ceil(maxY)) - subpath.originY + 1;
            subpaths.push_back(subpath);
        }
        first = end;
    }
    return subpaths;
}

std::uint64_t ModulePainter::makeKey(const QPainterPath& outline, const Subpath& subpath)
{
    m_key.clear();
    m_key.reserve(std::size_t(subpath.endElement - subpath.firstElement) * 3);
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (int k = subpath.firstElement; k < subpath.endElement; ++k) {
        const QPainterPath::Element e = outline.elementAt(k);
        const auto x = std::int32_t(std::lround((e.x - subpath.originX) * kKeyScale));
        const auto y = std::int32_t(std::lround((e.y - subpath.originY) * kKeyScale));
        m_key.push_back(std::int32_t(e.type));
        m_key.push_back(x);
        m_key.push_back(y);
        hash = mix(hash, (std::uint64_t(std::uint32_t(x)) << 32) ^ std::uint32_t(y) ^ (std::uint64_t(e.type) << 61));
    }
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return hash;
}

std::size_t ModulePainter::findSprite(std::uint64_t hash) const
{
    const auto found = m_firstByHash.find(hash);
    if (found == m_firstByHash.end())
        return noSprite;
    for (std::size_t index = found->second; index != noSprite; index = m_sprites[index].next) {
        const Sprite& sprite = m_sprites[index];
        if (sprite.keySize == m_key.size() &&
            std::equal(m_key.begin(), m_key.end(), m_keys.begin() + std::ptrdiff_t(sprite.keyOffset)))
            return index;
    }
    return noSprite;
}

void ModulePainter::rasterise(QPainter& painter, const QPainterPath& outline, const Subpath& subpath, Sprite& sprite)
{
    sprite.width = subpath.width;
    sprite.height = subpath.height;
    // The scratch image was cleared after the last shape; the shape lands in its top-left corner
    // with y up: sprite row = originY + height − y.
    painter.setTransform(QTransform(1, 0, 0, -1, -subpath.originX, subpath.originY + subpath.height));
    painter.fillPath(subpathOf(outline, subpath.firstElement, subpath.endElement), Qt::black);
    sprite.pixelOffset = m_coverage.size();
    m_coverage.resize(m_coverage.size() + std::size_t(sprite.width) * std::size_t(sprite.height));
    std::uint8_t* into = m_coverage.data() + sprite.pixelOffset;
    const auto stride = std::size_t(m_scratch.bytesPerLine());
    // The painter draws straight into the image's memory; read and clear it through the same bytes.
    uchar* bits = const_cast<uchar*>(m_scratch.constBits());
    for (int row = 0; row < sprite.height; ++row) {
        uchar* line = bits + std::size_t(row) * stride;
        std::memcpy(into + std::size_t(row) * std::size_t(sprite.width), line, std::size_t(sprite.width));
        std::memset(line, 0, std::size_t(sprite.width));
    }
}

void ModulePainter::stamp(const Sprite& sprite, int originX, int originY)
{
    const int side = m_layer.height();
    const int top = side - (originY + sprite.height);
    const int rowBegin = std::max(0, -top);
    const int rowEnd = std::min(sprite.height, side - top);
    const int columnBegin = std::max(0, -originX);
    const int columnEnd = std::min(sprite.width, m_layer.width() - originX);
    if (rowBegin >= rowEnd || columnBegin >= columnEnd)
        return;
    const std::uint8_t* coverage = m_coverage.data() + sprite.pixelOffset;
    uchar* bits = m_layer.bits();
    const auto stride = std::size_t(m_layer.bytesPerLine());
    for (int row = rowBegin; row < rowEnd; ++row) {
        const std::uint8_t* from = coverage + std::size_t(row) * std::size_t(sprite.width);
        auto* to = reinterpret_cast<std::uint32_t*>(bits + std::size_t(top + row) * stride) + originX;
        for (int column = columnBegin; column < columnEnd; ++column) {
            const std::uint32_t a = from[column];
            if (a == 0)
                continue;
            // Black, source-over, premultiplied.
            to[column] = a == 255 ? 0xff000000u : (a << 24) + byteMul(to[column], 255 - a);
        }
    }
}

void ModulePainter::fillWithPainter(const QPainterPath& path)
{
    QPainter painter(&m_layer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(QTransform(1, 0, 0, -1, 0, m_layer.height()));
    painter.fillPath(path, Qt::black);
}

} // namespace wux
