#pragma once

#include "URLShortentener.h"

#include <QString>

#include <optional>

namespace wux {

// What the shortening pane reports to the editor it lies in.
class ShorteningDelegate
{
public:
    virtual ~ShorteningDelegate() = default;

    // The service pop-up changed: the chosen service's name, none for the entry without one.
    virtual void shorteningServiceDidChange(const std::optional<QString>& serviceName) = 0;
    // A shortening began or ended, with an outcome or without one (cancelled, or dropped because
    // the address or the service changed).
    virtual void shorteningRunningDidChange(bool isShortening) = 0;
    // A shortening ended with a short link or an error.
    virtual void shorteningDidFinish(const ShorteningOutcome& outcome) = 0;
};

} // namespace wux
