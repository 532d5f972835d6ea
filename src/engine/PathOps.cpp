#include "PathOps.h"

#include <QTransform>

namespace wux {

std::shared_ptr<const QPainterPath> rotatedPath(const std::shared_ptr<const QPainterPath>& path, double radians,
                                                QPointF point)
{
    if (!path || radians == 0.0)
        return path;
    // In y-up coordinates QTransform::rotate turns counter-clockwise.
    QTransform turn;
    turn.translate(point.x(), point.y());
    turn.rotateRadians(radians);
    turn.translate(-point.x(), -point.y());
    return std::make_shared<const QPainterPath>(turn.map(*path));
}

std::optional<QPainterPath> closedPath(const QPainterPath& path)
{
    if (path.elementCount() == 0)
        return std::nullopt;
    QPainterPath closed = path;
    // Closing adds a line back to the start only when the subpath does not end there already.
    closed.closeSubpath();
    return closed;
}

} // namespace wux
