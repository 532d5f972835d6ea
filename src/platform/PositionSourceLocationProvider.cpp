/*
 * Passes the signals of a Qt position source on as the provider's own: valid positions become
 * fixes, and errors become failed(), except a timeout, which is dropped. The constructor makes
 * both connections, so they are in place before startUpdates() can be called.
 */
#include "PositionSourceLocationProvider.h"

#include <QGeoPositionInfoSource>

#include <limits>

namespace wux {

std::unique_ptr<PositionSourceLocationProvider> PositionSourceLocationProvider::create()
{
    QGeoPositionInfoSource* source = QGeoPositionInfoSource::createDefaultSource(nullptr);
    if (!source)
        return nullptr;
    // The constructor is private, out of reach for std::make_unique.
    return std::unique_ptr<PositionSourceLocationProvider>(new PositionSourceLocationProvider(source));
}

PositionSourceLocationProvider::PositionSourceLocationProvider(QGeoPositionInfoSource* source)
    : m_source(source)
{
    // The source was created without a parent; from here on it is deleted with the provider.
    m_source->setParent(this);
    connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo& position) {
        if (position.isValid())
            Q_EMIT locationUpdated(fixOf(position));
    });
    connect(m_source, &QGeoPositionInfoSource::errorOccurred, this, [this](QGeoPositionInfoSource::Error error) {
        switch (error) {
        case QGeoPositionInfoSource::NoError:
        case QGeoPositionInfoSource::UpdateTimeoutError:
            // A source that is slow to answer may still answer; the caller bounds the wait.
            return;
        case QGeoPositionInfoSource::AccessError:
            Q_EMIT failed(LocationError::AccessDenied);
            return;
        case QGeoPositionInfoSource::ClosedError:
            Q_EMIT failed(LocationError::Unavailable);
            return;
        case QGeoPositionInfoSource::UnknownSourceError:
            Q_EMIT failed(LocationError::Other);
            return;
        }
    });
}

PositionSourceLocationProvider::~PositionSourceLocationProvider()
{
    // The source is still alive here, because QObject deletes its children only after this body.
    m_source->stopUpdates();
}

void PositionSourceLocationProvider::startUpdates()
{
    m_source->startUpdates();
}

void PositionSourceLocationProvider::stopUpdates()
{
    m_source->stopUpdates();
}

LocationFix PositionSourceLocationProvider::fixOf(const QGeoPositionInfo& position)
{
    LocationFix fix;
    fix.coordinate = {position.coordinate().latitude(), position.coordinate().longitude()};
    // NaN fails every ordered comparison, so a test such as accuracy <= 100 turns down a fix
    // without an accuracy, where 0 would pass as perfect.
    fix.horizontalAccuracy = position.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)
        ? position.attribute(QGeoPositionInfo::HorizontalAccuracy)
        : std::numeric_limits<double>::quiet_NaN();
    fix.timestamp = position.timestamp();
    return fix;
}

} // namespace wux
