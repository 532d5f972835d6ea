#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace wux {

// Takes the calls of an outline as a QPainterPath takes them and keeps the very elements the path
// would hold, without the cost of being one: a move after a move replaces it, a line to the current
// point and a curve that stays on it are dropped (points compared as QPointF compares them), a
// line after a rectangle first moves back to the rectangle's start, and points that are not finite
// or beyond 1e128 are ignored. The module painter fills the elements straight from here.
class PathRecorder
{
public:
    PathRecorder()
    {
        // A path starts with a move to the origin.
        append(0, 0, QPainterPath::MoveToElement);
    }

    void moveTo(const QPointF& p)
    {
        if (!valid(p))
            return;
        m_requireMove = false;
        QPainterPath::Element& last = m_elements[m_count - 1];
        if (last.type == QPainterPath::MoveToElement) {
            last.x = p.x();
            last.y = p.y();
        } else {
            append(p.x(), p.y(), QPainterPath::MoveToElement);
        }
        m_start = m_count - 1;
    }

    void lineTo(const QPointF& p)
    {
        if (!valid(p))
            return;
        moveIfRequired();
        if (same(m_elements[m_count - 1], p))
            return;
        append(p.x(), p.y(), QPainterPath::LineToElement);
    }

    void cubicTo(const QPointF& c1, const QPointF& c2, const QPointF& end)
    {
        if (!valid(c1) || !valid(c2) || !valid(end))
            return;
        moveIfRequired();
        if (same(m_elements[m_count - 1], c1) && same(c1, c2) && same(c2, end))
            return;
        append(c1.x(), c1.y(), QPainterPath::CurveToElement);
        append(c2.x(), c2.y(), QPainterPath::CurveToDataElement);
        append(end.x(), end.y(), QPainterPath::CurveToDataElement);
    }

    void addRect(const QRectF& r)
    {
        if (!validCoordinate(r.x()) || !validCoordinate(r.y()) || !validCoordinate(r.width()) ||
            !validCoordinate(r.height()) || r.isNull())
            return;
        moveTo(QPointF(r.x(), r.y()));
        append(r.x() + r.width(), r.y(), QPainterPath::LineToElement);
        append(r.x() + r.width(), r.y() + r.height(), QPainterPath::LineToElement);
        append(r.x(), r.y() + r.height(), QPainterPath::LineToElement);
        append(r.x(), r.y(), QPainterPath::LineToElement);
        m_requireMove = true;
    }

    // Both radii absolute.
    void addRoundedRect(const QRectF& rect, qreal radius);

    void reserve(int elements)
    {
        if (elements > 0 && m_count + std::size_t(elements) > m_capacity)
            grow(m_count + std::size_t(elements));
    }

    // A subpath placed again whole pixels away. keepSubpath() marks the subpath just recorded
    // (from its move on) and returns its number, or -1 when it cannot be placed exactly: fewer than
    // two elements, or a coordinate that is no multiple of 2^-32 within ±2^19. repeat() then appends
    // its elements moved by whole dx, dy within ±2^18, where every sum is exact: the caller vouches
    // that the calls would have made those very elements. Returns false, adding nothing, otherwise.
    struct Repeat
    {
        int firstElement;
        int source; // the number keepSubpath gave
        int dx;
        int dy;
    };
    struct Kept
    {
        int firstElement;
        int endElement;
    };
    int keepSubpath();
    bool repeat(int source, int dx, int dy);
    const std::vector<Kept>& kept() const { return m_kept; }
    const std::vector<Repeat>& repeats() const { return m_repeats; }

    // The elements so far, as QPainterPath::elementAt gives them.
    int elementCount() const { return int(m_count); }
    const QPainterPath::Element* elementData() const { return m_elements.get(); }
    // A path of the elements.
    QPainterPath path(Qt::FillRule rule = Qt::WindingFill) const;

private:
    static bool validCoordinate(qreal c) { return std::abs(c) < 1e128; } // false for NaN too
    static bool valid(const QPointF& p) { return validCoordinate(p.x()) && validCoordinate(p.y()); }
    // QPointF's comparison: fuzzy, and within 1e-12 where either coordinate is 0.
    static bool sameCoordinate(qreal a, qreal b)
    {
        return (a == 0 || b == 0) ? qFuzzyIsNull(a - b) : qFuzzyCompare(a, b);
    }
    static bool same(const QPointF& a, const QPointF& b)
    {
        return sameCoordinate(a.x(), b.x()) && sameCoordinate(a.y(), b.y());
    }
    static bool same(const QPainterPath::Element& e, const QPointF& p) { return same(QPointF(e.x, e.y), p); }

    void append(qreal x, qreal y, QPainterPath::ElementType type)
    {
        if (m_count == m_capacity)
            grow(std::max<std::size_t>(16, 2 * m_count));
        m_elements[m_count++] = {x, y, type};
    }
    void grow(std::size_t capacity);

    void moveIfRequired()
    {
        if (!m_requireMove)
            return;
        const QPainterPath::Element start = m_elements[m_start];
        append(start.x, start.y, QPainterPath::MoveToElement);
        m_start = m_count - 1;
        m_requireMove = false;
    }

    // Storage for m_capacity elements, of which the first m_count are made.
    std::unique_ptr<QPainterPath::Element[]> m_elements;
    std::size_t m_capacity = 0;
    std::size_t m_count = 0;
    std::size_t m_start = 0;
    bool m_requireMove = false;
    std::vector<Kept> m_kept;
    std::vector<Repeat> m_repeats;
};

// Whether c is a multiple of 2^-32 within ±bound: below 2^20, sums of such are exact.
bool onBinaryGrid(qreal c, qreal bound);

// A path of the elements first to end, made by the calls that make them.
QPainterPath pathOfElements(const QPainterPath::Element* elements, int first, int end, Qt::FillRule rule);

} // namespace wux
