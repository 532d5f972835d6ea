/*
 * Turns each kind of shortening failure into the sentence shown to the user, passing a server's
 * own text through unchanged.
 */
#include "URLShortenerError.h"

#include "platform/DefaultsSettings.h"

namespace wux {

using namespace Qt::StringLiterals;

QString URLShortenerError::errorDescription(const SettingsStore& settings) const
{
    switch (m_kind) {
    case Kind::serverError:
        return m_error;
    case Kind::unableToComplete:
        return u"Unable to complete your request. Please check your internet connection."_s;
    case Kind::invalidResponse:
        return u"Invalid response from server. Please try again."_s;
    case Kind::invalidData:
        // The address is read from the given settings at each call, so a changed setting shows in
        // the next message.
        return u"The data received from server was invalid. Try again later or report bug to "_s +
            defaults::supportEmailAddress.stringValue(settings);
    case Kind::wrongURL:
        return u"Wrong URL provided."_s;
    }
    // Reached only by a value outside the enumeration.
    return {};
}

} // namespace wux
