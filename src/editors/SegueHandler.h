#pragma once

#include <QString>

#include <optional>

namespace wux {

// A controller that names the panes it embeds by an enumeration `SegueIdentifier` with text raw
// values, made by `Controller::segueIdentifier(rawValue)` (none for an unknown text).
template <typename Controller> struct SegueHandler
{
    // The identifier of that text; an identifier that names no case is a broken contract of the
    // program and stops it.
    static typename Controller::SegueIdentifier segueIdentifier(const QString& identifier)
    {
        const std::optional<typename Controller::SegueIdentifier> value = Controller::segueIdentifier(identifier);
        if (!value)
            qFatal("Unknown Segue Identifier");
        return *value;
    }
};

} // namespace wux
