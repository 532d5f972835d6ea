/*
 * Chooses between a substituted factory and the system's position source; create() and
 * servicesAvailable() test the factory first, so both follow the same substitution.
 */
#include "LocationProvider.h"

#include "PositionSourceLocationProvider.h"

#include <QGeoPositionInfoSource>

namespace wux {

namespace {

LocationProvider::Factory& substitutedFactory()
{
    // A function-local static is built on first use, whatever the order of static initialisation.
    static LocationProvider::Factory factory;
    return factory;
}

bool substitutedAvailable = true;

} // namespace

LocationProvider::LocationProvider(QObject* parent)
    : QObject(parent)
{
}

LocationProvider::~LocationProvider() = default;

void LocationProvider::setDesiredAccuracy(double)
{
}

std::unique_ptr<LocationProvider> LocationProvider::create()
{
    // With a factory set but marked unavailable, the result is null and the factory isn't called.
    if (const Factory& factory = substitutedFactory())
        return substitutedAvailable ? factory() : nullptr;
    return PositionSourceLocationProvider::create();
}

bool LocationProvider::servicesAvailable()
{
    if (substitutedFactory())
        return substitutedAvailable;
    return !QGeoPositionInfoSource::availableSources().isEmpty();
}

void LocationProvider::setFactory(Factory factory, bool available)
{
    substitutedFactory() = std::move(factory);
    substitutedAvailable = available;
}

} // namespace wux
