#include "ModulePainter.h"
#include "PathRecorder.h"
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

// The bounds and twice the signed area of the polygon through the points of a subpath, taken
// relative to its first point; the same arithmetic, one point at a time, as written out plainly.
class SubpathBounds
{
public:
    SubpathBounds(double x, double y)
#if defined(__SSE2__)
        : m_start(_mm_set_pd(y, x))
        , m_min(m_start)
        , m_max(m_start)
        , m_previous(_mm_setzero_pd())
#else
        : m_startX(x)
        , m_startY(y)
        , m_minX(x)
        , m_minY(y)
        , m_maxX(x)
        , m_maxY(y)
#endif
    {
    }

    void add(double x, double y)
    {
#if defined(__SSE2__)
        const __m128d point = _mm_set_pd(y, x);
        // (point < min ? point : min) and (point > max ? point : max), lane by lane.
        m_min = _mm_min_pd(point, m_min);
        m_max = _mm_max_pd(point, m_max);
        const __m128d relative = _mm_sub_pd(point, m_start);
        // previous.x × relative.y − relative.x × previous.y
        const __m128d products = _mm_mul_pd(m_previous, _mm_shuffle_pd(relative, relative, 1));
        m_area += _mm_cvtsd_f64(_mm_sub_sd(products, _mm_unpackhi_pd(products, products)));
        m_previous = relative;
#else
        m_minX = x < m_minX ? x : m_minX;
        m_minY = y < m_minY ? y : m_minY;
        m_maxX = x > m_maxX ? x : m_maxX;
        m_maxY = y > m_maxY ? y : m_maxY;
        const double rx = x - m_startX;
        const double ry = y - m_startY;
        m_area += m_previousX * ry - rx * m_previousY;
        m_previousX = rx;
        m_previousY = ry;
#endif
    }

#if defined(__SSE2__)
    double minX() const
    {
        return _mm_cvtsd_f64(m_min);
    }
    double minY() const
    {
        return _mm_cvtsd_f64(_mm_unpackhi_pd(m_min, m_min));
    }
    double maxX() const
    {
        return _mm_cvtsd_f64(m_max);
    }
    double maxY() const
    {
        return _mm_cvtsd_f64(_mm_unpackhi_pd(m_max, m_max));
    }
#else
    double minX() const
    {
        return m_minX;
    }
    double minY() const
    {
        return m_minY;
    }
    double maxX() const
    {
        return m_maxX;
    }
    double maxY() const
    {
        return m_maxY;
    }
#endif
    double area() const
    {
        return m_area;
    }

private:
#if defined(__SSE2__)
    __m128d m_start;
    __m128d m_min;
    __m128d m_max;
    __m128d m_previous;
#else
    double m_startX;
    double m_startY;
    double m_minX;
    double m_minY;
    double m_maxX;
    double m_maxY;
    double m_previousX = 0;
    double m_previousY = 0;
#endif
    double m_area = 0;
};

#if !defined(__SSE2__)
// std::lround without the library call: halves away from zero, for |v| below 2^62.
inline std::int64_t roundHalfAway(double v)
{
    const auto whole = std::int64_t(v); // toward zero
    const double rest = v - double(whole);
    return whole + std::int64_t(rest >= 0.5) - std::int64_t(rest <= -0.5);
}
#endif

} // namespace

ModulePainter::ModulePainter(QImage& layer)
    : m_layer(layer)
{
}

void ModulePainter::reset()
{
    std::fill(std::begin(m_recent), std::end(m_recent), noSprite);
    m_copy.clear();
    m_elements = nullptr;
    m_count = 0;
    m_sprites.clear();
    m_keys.clear();
    m_coverage.clear();
    m_spans.clear();
    m_firstByHash.clear();
    m_stamps = 0;
}

void ModulePainter::fill(const QPainterPath& outline)
{
    reset();
    const int count = outline.elementCount();
    m_copy.reserve(std::size_t(count));
    for (int k = 0; k < count; ++k)
        m_copy.push_back(outline.elementAt(k));
    fillElements(m_copy.data(), count, outline.fillRule(), &outline);
}

void ModulePainter::fill(const PathRecorder& outline)
{
    reset();
    fillElements(outline.elementData(), outline.elementCount(), Qt::WindingFill, nullptr, &outline);
}

void ModulePainter::fillElements(const QPainterPath::Element* elements, int count, Qt::FillRule rule,
                                 const QPainterPath* outline, const PathRecorder* recorder)
{
    m_elements = elements;
    m_count = count;
    const bool empty = count == 0 || (count == 1 && elements[0].type == QPainterPath::MoveToElement);
    if (m_layer.isNull() || empty)
        return;
    const auto whole = [&] { return outline ? *outline : pathOfElements(elements, 0, count, rule); };
    // Separate fills make a union, which is what the winding rule gives when every subpath runs the
    // same way; anything else is left to QPainter whole.
    if (m_layer.format() != QImage::Format_ARGB32_Premultiplied || rule != Qt::WindingFill) {
        fillWithPainter(whole());
        return;
    }
    std::vector<int> rest;
    bool oneWay = true;
    const std::vector<Subpath> subpaths = split(rest, oneWay, recorder);
    if (!oneWay) {
        fillWithPainter(whole());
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
        // A copy has the key, and so the sprite, of the subpath it copies.
        std::vector<std::size_t> spriteOfSubpath(subpaths.size());
        for (std::size_t k = 0; k < subpaths.size(); ++k) {
            const Subpath& subpath = subpaths[k];
            const std::size_t sprite =
                subpath.copyOf >= 0 ? spriteOfSubpath[std::size_t(subpath.copyOf)] : spriteOf(painter, subpath);
            spriteOfSubpath[k] = sprite;
            stamp(m_sprites[sprite], subpath.originX, subpath.originY);
            ++m_stamps;
        }
        painter.end();
        m_scratch = QImage();
    }
    if (!rest.empty()) {
        QPainterPath leftOver;
        leftOver.setFillRule(rule);
        for (std::size_t k = 0; k < rest.size(); k += 2)
            leftOver.addPath(pathOfElements(m_elements, rest[k], rest[k + 1], rule));
        fillWithPainter(leftOver);
    }
}

std::vector<ModulePainter::Subpath> ModulePainter::split(std::vector<int>& rest, bool& oneWay,
                                                         const PathRecorder* recorder) const
{
    // A copy of a kept subpath moved by whole pixels has its bounds moved by them, its area and,
    // measured from its origin, its elements; it is split as the kept one was unless it could reach
    // the bounds checked below.
    static const std::vector<PathRecorder::Kept> noKept;
    static const std::vector<PathRecorder::Repeat> noRepeats;
    const std::vector<PathRecorder::Kept>& kept = recorder ? recorder->kept() : noKept;
    const std::vector<PathRecorder::Repeat>& repeats = recorder ? recorder->repeats() : noRepeats;
    std::vector<int> subpathOfKept(kept.size(), -1);
    std::size_t nextKept = 0;
    std::size_t nextRepeat = 0;
    int direction = 0;
    std::vector<Subpath> subpaths;
    const int count = m_count;
    const QPainterPath::Element* elements = m_elements;
    // A shape may reach a pixel beyond the layer; anything larger is left to QPainter.
    const double limit = double(std::max(m_layer.width(), m_layer.height())) + 2;
    int first = 0;
    while (first < count) {
        while (nextRepeat < repeats.size() && repeats[nextRepeat].firstElement < first)
            ++nextRepeat;
        if (nextRepeat < repeats.size() && repeats[nextRepeat].firstElement == first) {
            const PathRecorder::Repeat& repeat = repeats[nextRepeat];
            const int source = subpathOfKept[std::size_t(repeat.source)];
            if (source >= 0) {
                Subpath subpath = subpaths[std::size_t(source)];
                const int end = first + (subpath.endElement - subpath.firstElement);
                subpath.originX += repeat.dx;
                subpath.originY += repeat.dy;
                if ((end == count || elements[end].type == QPainterPath::MoveToElement) &&
                    std::abs(subpath.originX) < 999999 && std::abs(subpath.originY) < 999999) {
                    subpath.firstElement = first;
                    subpath.endElement = end;
                    subpath.copyOf = source;
                    subpaths.push_back(subpath);
                    first = end;
                    continue;
                }
            }
        }
        const QPainterPath::Element& start = elements[first];
        // The bounds of all points, control points included, and twice the signed area of the
        // polygon through them, whose sign is the direction the subpath runs.
        SubpathBounds bounds(start.x, start.y);
        int end = first + 1;
        for (; end < count && elements[end].type != QPainterPath::MoveToElement; ++end)
            bounds.add(elements[end].x, elements[end].y);
        const double minX = bounds.minX();
        const double minY = bounds.minY();
        const double maxX = bounds.maxX();
        const double maxY = bounds.maxY();
        const double area = bounds.area();
        // A coordinate that is not finite leaves the area not finite; an area that overflowed from
        // finite coordinates is told apart by looking at them.
        bool finite = std::isfinite(start.x) && std::isfinite(start.y) && std::isfinite(area);
        if (!finite && std::isfinite(start.x) && std::isfinite(start.y)) {
            finite = std::all_of(elements + first, elements + end, [](const QPainterPath::Element& e) {
                return std::isfinite(e.x) && std::isfinite(e.y);
            });
        }
        if (finite && std::abs(area) > 1e-6) {
            const int sign = area > 0 ? 1 : -1;
            if (direction == 0)
                direction = sign;
            else if (sign != direction)
                oneWay = false;
        }
        if (!finite || maxX - minX > limit || maxY - minY > limit || std::abs(minX) > 1e6 || std::abs(minY) > 1e6) {
            if (finite) {
                rest.push_back(first);
                rest.push_back(end);
            }
        } else if (end - first > 1 && maxX > minX && maxY > minY) {
            Subpath subpath;
            subpath.firstElement = first;
            subpath.endElement = end;
            subpath.originX = int(std::floor(minX));
            subpath.originY = int(std::floor(minY));
            // One pixel to spare on the far sides.
            subpath.width = int(std::ceil(maxX)) - subpath.originX + 1;
            subpath.height = int(std::ceil(maxY)) - subpath.originY + 1;
            while (nextKept < kept.size() && kept[nextKept].firstElement < first)
                ++nextKept;
            if (nextKept < kept.size() && kept[nextKept].firstElement == first && kept[nextKept].endElement == end)
                subpathOfKept[nextKept] = int(subpaths.size());
            subpaths.push_back(subpath);
        }
        first = end;
    }
    return subpaths;
}

std::uint64_t ModulePainter::makeKey(const Subpath& subpath)
{
    m_key.resize(std::size_t(subpath.endElement - subpath.firstElement) * 3);
    std::int32_t* key = m_key.data();
    std::uint64_t hash = 0xcbf29ce484222325ull;
#if defined(__SSE2__)
    // Both coordinates at once, halves rounded away from zero. A keyed subpath is no larger than the
    // layer and its points lie at or beyond its origin, so they quantise to 32-bit numbers, 0 or more.
    const __m128d origin = _mm_set_pd(subpath.originY, subpath.originX);
    const __m128d scale = _mm_set1_pd(kKeyScale);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d minusHalf = _mm_set1_pd(-0.5);
#endif
    for (int k = subpath.firstElement; k < subpath.endElement; ++k) {
        const QPainterPath::Element& e = m_elements[k];
#if defined(__SSE2__)
        const __m128d v = _mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(&e.x), origin), scale);
        const __m128i whole = _mm_cvttpd_epi32(v);
        const __m128d rest = _mm_sub_pd(v, _mm_cvtepi32_pd(whole));
        const __m128i up = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpge_pd(rest, half)), _MM_SHUFFLE(2, 0, 2, 0));
        const __m128i down =
            _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmple_pd(rest, minusHalf)), _MM_SHUFFLE(2, 0, 2, 0));
        const __m128i rounded = _mm_add_epi32(_mm_sub_epi32(whole, up), down);
        const auto x = std::int32_t(_mm_cvtsi128_si32(rounded));
        const auto y = std::int32_t(_mm_cvtsi128_si32(_mm_srli_si128(rounded, 4)));
#else
        const auto x = std::int32_t(roundHalfAway((e.x - subpath.originX) * kKeyScale));
        const auto y = std::int32_t(roundHalfAway((e.y - subpath.originY) * kKeyScale));
#endif
        *key++ = std::int32_t(e.type);
        *key++ = x;
        *key++ = y;
        hash = mix(hash, (std::uint64_t(std::uint32_t(x)) << 32) ^ std::uint32_t(y) ^ (std::uint64_t(e.type) << 61));
    }
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return hash;
}

// The sprite of the subpath's shape, rasterised now when it is the first of its shape.
std::size_t ModulePainter::spriteOf(QPainter& painter, const Subpath& subpath)
{
    // A subpath whose elements lie exactly where those of a sprite just stamped lie has that
    // sprite's key, so the key need not be worked out.
    std::size_t index = noSprite;
    for (const std::size_t recent : m_recent) {
        if (recent != noSprite && sameShape(subpath, m_sprites[recent])) {
            index = recent;
            break;
        }
    }
    if (index == noSprite) {
        const std::uint64_t hash = makeKey(subpath);
        index = findSprite(hash);
        if (index == noSprite) {
            Sprite sprite;
            sprite.source = subpath;
            sprite.keyOffset = m_keys.size();
            sprite.keySize = m_key.size();
            m_keys.insert(m_keys.end(), m_key.begin(), m_key.end());
            const auto found = m_firstByHash.find(hash);
            if (found != m_firstByHash.end())
                sprite.next = found->second;
            rasterise(painter, subpath, sprite);
            index = m_sprites.size();
            m_sprites.push_back(sprite);
            m_firstByHash[hash] = index;
        }
    }
    if (m_recent[0] != index) {
        std::size_t* last = std::find(std::begin(m_recent), std::end(m_recent) - 1, index);
        std::copy_backward(std::begin(m_recent), last, last + 1);
        m_recent[0] = index;
    }
    return index;
}

bool ModulePainter::sameShape(const Subpath& subpath, const Sprite& sprite) const
{
    const Subpath& source = sprite.source;
    if (subpath.endElement - subpath.firstElement != source.endElement - source.firstElement ||
        subpath.width != source.width || subpath.height != source.height)
        return false;
    const QPainterPath::Element* a = m_elements + subpath.firstElement;
    const QPainterPath::Element* b = m_elements + source.firstElement;
    const int count = subpath.endElement - subpath.firstElement;
    const double ax = subpath.originX;
    const double ay = subpath.originY;
    const double bx = source.originX;
    const double by = source.originY;
#if defined(__SSE2__)
    const __m128d aOrigin = _mm_set_pd(ay, ax);
    const __m128d bOrigin = _mm_set_pd(by, bx);
    for (int k = 0; k < count; ++k) {
        const __m128d ra = _mm_sub_pd(_mm_loadu_pd(&a[k].x), aOrigin);
        const __m128d rb = _mm_sub_pd(_mm_loadu_pd(&b[k].x), bOrigin);
        if (a[k].type != b[k].type || _mm_movemask_pd(_mm_cmpeq_pd(ra, rb)) != 3)
            return false;
    }
#else
    for (int k = 0; k < count; ++k) {
        if (a[k].type != b[k].type || a[k].x - ax != b[k].x - bx || a[k].y - ay != b[k].y - by)
            return false;
    }
#endif
    return true;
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

void ModulePainter::rasterise(QPainter& painter, const Subpath& subpath, Sprite& sprite)
{
    sprite.width = subpath.width;
    sprite.height = subpath.height;
    // The scratch image was cleared after the last shape; the shape lands in its top-left corner
    // with y up: sprite row = originY + height − y.
    painter.setTransform(QTransform(1, 0, 0, -1, -subpath.originX, subpath.originY + subpath.height));
    painter.fillPath(pathOfElements(m_elements, subpath.firstElement, subpath.endElement, Qt::WindingFill), Qt::black);
    // Rows padded with zeros: four before and up to four after, so that the stamp may work in groups
    // of four pixels aligned to the layer's columns.
    sprite.stride = (sprite.width + 8 + 3) & ~3;
    sprite.pixelOffset = m_coverage.size() + 4;
    m_coverage.resize(m_coverage.size() + std::size_t(sprite.stride) * std::size_t(sprite.height), 0);
    std::uint8_t* into = m_coverage.data() + sprite.pixelOffset;
    const auto stride = std::size_t(m_scratch.bytesPerLine());
    // The painter draws straight into the image's memory; read and clear it through the same bytes.
    uchar* bits = const_cast<uchar*>(m_scratch.constBits());
    sprite.spanOffset = m_spans.size();
    for (int row = 0; row < sprite.height; ++row) {
        uchar* line = bits + std::size_t(row) * stride;
        std::memcpy(into + std::size_t(row) * std::size_t(sprite.stride), line, std::size_t(sprite.width));
        // The covered columns of the row: a turned or long shape leaves much of its box empty.
        int first = 0;
        while (first < sprite.width && line[first] == 0)
            ++first;
        int end = sprite.width;
        while (end > first && line[end - 1] == 0)
            --end;
        m_spans.push_back({first, end});
        std::memset(line, 0, std::size_t(sprite.width));
    }
}

void ModulePainter::stamp(const Sprite& sprite, int originX, int originY)
{
    const int side = m_layer.height();
    const int top = side - (originY + sprite.height);
    const int rowBegin = std::max(0, -top);
    const int rowEnd = std::min(sprite.height, side - top);
    if (rowBegin >= rowEnd)
        return;
    const std::uint8_t* coverage = m_coverage.data() + sprite.pixelOffset;
    const std::pair<int, int>* spans = m_spans.data() + sprite.spanOffset;
    const int width = m_layer.width();
    uchar* bits = m_layer.bits();
    const auto stride = std::size_t(m_layer.bytesPerLine());
    for (int row = rowBegin; row < rowEnd; ++row) {
        if (spans[row].first >= spans[row].second)
            continue;
        // The covered layer columns of the row, widened to groups of four that begin at a multiple
        // of four, so that stamps touching the same pixels read and write them in the same groups;
        // the zeros that pad the coverage leave the pixels under them as they are.
        const int first = std::max(0, originX + spans[row].first) & ~3;
        const int end = std::min(width, originX + spans[row].second);
        if (first >= end)
            continue;
        const int count = std::min(width, (end + 3) & ~3) - first;
        auto* to = reinterpret_cast<std::uint32_t*>(bits + std::size_t(top + row) * stride) + first;
        PixelLines::blackOver(to, coverage + std::ptrdiff_t(row) * sprite.stride + (first - originX), count);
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
