#pragma once

#include "platform/WebMercator.h"

#include <QObject>

namespace wux {

// A marked place on a map: the map view's pin.
class PointAnnotation : public QObject
{
    Q_OBJECT

public:
    explicit PointAnnotation(QObject* parent = nullptr);
    ~PointAnnotation() override;

    GeoCoordinate coordinate() const { return m_coordinate; }
    // Stores the place and tells the observers, on every call.
    void setCoordinate(const GeoCoordinate& coordinate);

Q_SIGNALS:
    void coordinateChanged();

private:
    GeoCoordinate m_coordinate;
};

} // namespace wux
