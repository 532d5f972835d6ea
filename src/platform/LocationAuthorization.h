#pragma once

namespace wux {

// Whether the application may use the computer's location. The user's answer is kept in the
// settings; the numbers are those stored.
enum class LocationAuthorizationStatus {
    NotDetermined = 0,
    // The computer has no position source.
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
};

// The user's stored answer, or Restricted when there is no position source; a stored value of
// another kind counts as not asked yet.
LocationAuthorizationStatus locationAuthorizationStatus();
// Keeps the user's answer.
void setLocationAuthorization(bool allowed);

} // namespace wux
