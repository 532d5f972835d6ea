/*
 * Answers whether location may be used by checking for a position source first and the stored
 * number second, so a missing source hides the user's answer without erasing it.
 */
#include "LocationAuthorization.h"

#include "DefaultsSettings.h"
#include "LocationProvider.h"

namespace wux {

LocationAuthorizationStatus locationAuthorizationStatus()
{
    if (!LocationProvider::servicesAvailable())
        return LocationAuthorizationStatus::Restricted;
    switch (defaults::locationAuthorizationStatus.integerValue()) {
    case qint64(LocationAuthorizationStatus::Denied):
        return LocationAuthorizationStatus::Denied;
    case qint64(LocationAuthorizationStatus::Authorized):
        return LocationAuthorizationStatus::Authorized;
    // Zero, a stored 1 and unknown numbers end here; Restricted comes only from the check above.
    default:
        return LocationAuthorizationStatus::NotDetermined;
    }
}

void setLocationAuthorization(bool allowed)
{
    defaults::locationAuthorizationStatus.set(
        qint64(allowed ? LocationAuthorizationStatus::Authorized : LocationAuthorizationStatus::Denied));
}

} // namespace wux
