#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <cmath>
#include <cstddef>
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
        m_elements.push_back({0, 0, QPainterPath::MoveToElement});
    }

    void moveTo(const QPointF& p)
    {
        if (!valid(p))
            return;
        m_requireMove = false;
        if (m_elements.back().type == QPainterPath::MoveToElement) {
            m_elements.back().x = p.x();
            m_elements.back().y = p.y();
        } else {
            append(p.x(), p.y(), QPainterPath::MoveToElement);
        }
        m_start = m_elements.size() - 1;
    }

    void lineTo(const QPointF& p)
    {
        if (!valid(p))
            return;
        moveIfRequired();
        if (same(m_elements.back(), p))
            return;
        append(p.x(), p.y(), QPainterPath::LineToElement);
    }

    void cubicTo(const QPointF& c1, const QPointF& c2, const QPointF& end)
    {
        if (!valid(c1) || !valid(c2) || !valid(end))
            return;
        moveIfRequired();
        if (same(m_elements.back(), c1) && c1 == c2 && c2 == end)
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
        if (elements > 0)
            m_elements.reserve(m_elements.size() + std::size_t(elements));
    }

    const std::vector<QPainterPath::Element>& elements() const { return m_elements; }
    // A path of the elements.
    QPainterPath path(Qt::FillRule rule = Qt::WindingFill) const;

private:
    static bool validCoordinate(qreal c) { return std::abs(c) < 1e128; } // false for NaN too
    static bool valid(const QPointF& p) { return validCoordinate(p.x()) && validCoordinate(p.y()); }
    static bool same(const QPainterPath::Element& e, const QPointF& p) { return QPointF(e.x, e.y) == p; }

    void append(qreal x, qreal y, QPainterPath::ElementType type) { m_elements.push_back({x, y, type}); }

    void moveIfRequired()
    {
        if (!m_requireMove)
            return;
        QPainterPath::Element start = m_elements[m_start];
        start.type = QPainterPath::MoveToElement;
        m_elements.push_back(start);
        m_start = m_elements.size() - 1;
        m_requireMove = false;
    }

    std::vector<QPainterPath::Element> m_elements;
    std::size_t m_start = 0;
    bool m_requireMove = false;
};

// A path of the elements first to end, made by the calls that make them.
QPainterPath pathOfElements(const QPainterPath::Element* elements, int first, int end, Qt::FillRule rule);

} // namespace wux
