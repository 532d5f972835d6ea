#pragma once

#include "LocationProvider.h"

#include <memory>

class QGeoPositionInfo;
class QGeoPositionInfoSource;

namespace wux {

// The system's default position source (GeoClue, NMEA) behind the provider interface.
class PositionSourceLocationProvider : public LocationProvider
{
    Q_OBJECT

public:
    // Null when the system has no position source.
    static std::unique_ptr<PositionSourceLocationProvider> create();
    ~PositionSourceLocationProvider() override;

    void startUpdates() override;
    void stopUpdates() override;

    // A position as a fix; the accuracy is not a number when the source gives none.
    static LocationFix fixOf(const QGeoPositionInfo& position);

private:
    explicit PositionSourceLocationProvider(QGeoPositionInfoSource* source);

    QGeoPositionInfoSource* m_source;
};

} // namespace wux
