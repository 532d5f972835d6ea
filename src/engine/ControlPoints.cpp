/*
 * Builds a shared, immutable point list by copying the caller's array; the private Key lets
 * make_shared use the public constructor while outsiders cannot name it.
 */
#include "ControlPoints.h"

namespace wux {

std::shared_ptr<const ControlPoints> ControlPoints::pointsWithQRPoints(const QRPoint* points, std::uint64_t count)
{
    return std::make_shared<const ControlPoints>(Key {}, points, count);
}

ControlPoints::ControlPoints(Key, const QRPoint* points, std::uint64_t count)
    : m_pointCount(count)
{
    if (points != nullptr && count > 0)
        m_points.assign(points, points + count);
}

} // namespace wux
