#pragma once

#include <QPainterPath>
#include <QPointF>

#include <memory>
#include <optional>

namespace wux {

// The path turned counter-clockwise (y up) by radians about point. An angle of exactly 0 hands back
// the very same object; any other angle gives a new, turned copy.
std::shared_ptr<const QPainterPath> rotatedPath(const std::shared_ptr<const QPainterPath>& path, double radians,
                                                QPointF point);

// A copy of the path with its last subpath closed (a path that is already closed stays as it is);
// nothing for a path without elements.
std::optional<QPainterPath> closedPath(const QPainterPath& path);

} // namespace wux
