#include "PathRecorder.h"

#include <algorithm>

namespace wux {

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
    moveTo(QPointF(first.x, first.y));
    for (int k = 1; k < count; ++k) {
        const QPainterPath::Element e = shape.elementAt(k);
        append(e.x, e.y, e.type);
    }
    m_requireMove = true;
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
