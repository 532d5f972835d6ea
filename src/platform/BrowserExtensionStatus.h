#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace wux {

// Whether the application's companion browser extension is enabled, and a way to open its
// preferences in the browser. Answers may come on any thread.
class BrowserExtensionStatus
{
public:
    // The state of the extension, or the error that kept the browser from telling it.
    struct State
    {
        bool enabled = false;
        // Empty when the browser answered.
        QString error;
    };
    using StateHandler = std::function<void(const State& state)>;
    // Empty on success.
    using ErrorHandler = std::function<void(const QString& error)>;

    virtual ~BrowserExtensionStatus();

    virtual void requestState(const QString& extensionIdentifier, StateHandler answer) = 0;
    virtual void showPreferences(const QString& extensionIdentifier, ErrorHandler done) = 0;

    // The one of this system: there is no such extension here, so both requests answer with an
    // error, from the event loop.
    static BrowserExtensionStatus& standard();
};

} // namespace wux
