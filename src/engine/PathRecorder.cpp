/*
 * Holds the parts of the recorder that work on whole subpaths instead of single calls. Rounded
 * rectangles are worked out by a scratch QPainterPath and copied in, while keepSubpath checks that
 * a subpath can be shifted without rounding and repeat then copies its elements directly.
 * pathOfElements goes the other way and replays recorded elements as path calls.
 */
#include "PathRecorder.h"

#include <algorithm>
#include <cmath>

namespace wux {

// The capacity must be at least m_count, and element pointers taken earlier dangle afterwards.
void PathRecorder::grow(std::size_t capacity)
{
    // Elements are plain values: the new storage is not cleared, only the made ones are moved.
    std::unique_ptr<QPainterPath::Element[]> storage(new QPainterPath::Element[capacity]);
    std::copy_n(m_elements.get(), m_count, storage.get());
    m_elements = std::move(storage);
    m_capacity = capacity;
}

void PathRecorder::addRoundedRect(const QRectF& rect, qreal radius)
{
    if (radius <= 0) {
        addRect(rect);
        return;
    }
    // Rare enough (the unturned squares of the rotated style) to let a path work out the curves.
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius, Qt::AbsoluteSize);
    const int count = shape.elementCount();
    if (count == 0)
        return;
    const QPainterPath::Element first = shape.elementAt(0);
    // Going through moveTo replaces a trailing move and sets m_start, which a plain append would
    // not.
    moveTo(QPointF(first.x, first.y));
    for (int k = 1; k < count; ++k) {
        const QPainterPath::Element e = shape.elementAt(k);
        append(e.x, e.y, e.type);
    }
    m_requireMove = true;
}

// For example, 0.5 scales to the whole number 2147483648 and passes, while 0.1 leaves a fraction
// and fails; NaN fails the bound check.
bool onBinaryGrid(qreal c, qreal bound)
{
    const qreal scaled = c * 4294967296.0; // exact: a power of two
    return std::abs(c) <= bound && scaled == std::floor(scaled);
}

int PathRecorder::keepSubpath()
{
    if (m_requireMove || m_count - m_start < 2)
        return -1;
    // With 2^19 here and shifts up to 2^18, sums stay below 2^20, so 20 whole and 32 fractional
    // bits fit a double's 53.
    for (std::size_t k = m_start; k < m_count; ++k) {
        if (!onBinaryGrid(m_elements[k].x, 524288) || !onBinaryGrid(m_elements[k].y, 524288))
            return -1;
    }
    m_kept.push_back({int(m_start), int(m_count)});
    return int(m_kept.size()) - 1;
}

bool PathRecorder::repeat(int source, int dx, int dy)
{
    if (source < 0 || std::size_t(source) >= m_kept.size() || std::abs(dx) > 262144 || std::abs(dy) > 262144 ||
        m_requireMove)
        return false;
    const Kept kept = m_kept[std::size_t(source)];
    // The move that begins the copy replaces a move at the end, as moveTo does.
    if (m_elements[m_count - 1].type == QPainterPath::MoveToElement)
        --m_count;
    const auto size = std::size_t(kept.endElement - kept.firstElement);
    // Growing must come before the two pointers below are taken, since it replaces the storage
    // that the source is read from too.
    if (m_count + size > m_capacity)
        grow(std::max(2 * m_count, m_count + size));
    m_start = m_count;
    m_repeats.push_back({int(m_count), source, dx, dy});
    const QPainterPath::Element* from = m_elements.get() + kept.firstElement;
    QPainterPath::Element* to = m_elements.get() + m_count;
    for (std::size_t k = 0; k < size; ++k)
        to[k] = {from[k].x + dx, from[k].y + dy, from[k].type};
    m_count += size;
    return true;
}

QPainterPath PathRecorder::path(Qt::FillRule rule) const
{
    return pathOfElements(m_elements.get(), 0, int(m_count), rule);
}

QPainterPath pathOfElements(const QPainterPath::Element* elements, int first, int end, Qt::FillRule rule)
{
    QPainterPath path;
    path.setFillRule(rule);
    for (int k = first; k < end; ++k) {
        const QPainterPath::Element& e = elements[k];
        switch (e.type) {
        case QPainterPath::MoveToElement:
            path.moveTo(e.x, e.y);
            break;
        case QPainterPath::LineToElement:
            path.lineTo(e.x, e.y);
            break;
        case QPainterPath::CurveToElement:
            // A curve takes three elements, so one cut off by end is dropped instead of reading
            // past the range.
            if (k + 2 < end) {
                path.cubicTo(e.x, e.y, elements[k + 1].x, elements[k + 1].y, elements[k + 2].x, elements[k + 2].y);
                k += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return path;
}

} // namespace wux
