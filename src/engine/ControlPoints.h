#pragma once

#include "QRPoint.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace wux {

// An immutable list of module positions. An absent list is a null pointer; an empty list is an
// instance with no points.
class ControlPoints
{
    struct Key
    {
        explicit Key() = default;
    };

public:
    // Copies the first count points of the source. A null source is not read: the instance then holds
    // no points, but keeps the count as given.
    static std::shared_ptr<const ControlPoints> pointsWithQRPoints(const QRPoint* points, std::uint64_t count);

    ControlPoints(Key, const QRPoint* points, std::uint64_t count);

    // The held points, or null when there are none.
    const QRPoint* points() const { return m_points.empty() ? nullptr : m_points.data(); }
    std::uint64_t pointCount() const { return m_pointCount; }

private:
    std::vector<QRPoint> m_points;
    std::uint64_t m_pointCount = 0;
};

} // namespace wux
