/*
 * Supplies the standard status object, which answers each request with the same "not available"
 * error. Both requests hand their handler to answerLater(), which posts it to the event loop, so a
 * caller never sees its handler run before the request has returned.
 */
#include "BrowserExtensionStatus.h"

#include <QCoreApplication>
#include <QTimer>

namespace wux {

BrowserExtensionStatus::~BrowserExtensionStatus() = default;

namespace {

class NoBrowserExtension final : public BrowserExtensionStatus
{
public:
    void requestState(const QString&, StateHandler answer) override
    {
        answerLater([answer = std::move(answer)] {
            // The handler may be empty; calling an empty std::function would throw.
            if (answer)
                answer({false, unavailable()});
        });
    }

    void showPreferences(const QString&, ErrorHandler done) override
    {
        answerLater([done = std::move(done)] {
            if (done)
                done(unavailable());
        });
    }

private:
    static QString unavailable()
    {
        return QCoreApplication::translate("BrowserExtensionStatus",
                                           "No browser extension of this application is available on this system.");
    }

    // Like a browser, never from within the request.
    static void answerLater(std::function<void()> answer)
    {
        // The application object is the timer's context, so the answer runs in its thread.
        if (QCoreApplication* app = QCoreApplication::instance())
            QTimer::singleShot(0, app, std::move(answer));
    }
};

} // namespace

BrowserExtensionStatus& BrowserExtensionStatus::standard()
{
    static NoBrowserExtension none;
    return none;
}

} // namespace wux
