/*
 * Keeps one place and signals after storing it, so a slot that reads coordinate() gets the new
 * value.
 */
#include "PointAnnotation.h"

namespace wux {

PointAnnotation::PointAnnotation(QObject* parent)
    : QObject(parent)
{
}

PointAnnotation::~PointAnnotation() = default;

void PointAnnotation::setCoordinate(const GeoCoordinate& coordinate)
{
    m_coordinate = coordinate;
    Q_EMIT coordinateChanged();
}

} // namespace wux
