#pragma once

#include "Analytics.h"
#include "WhatsNewSchedule.h"

#include <QObject>

#include <functional>
#include <memory>

namespace wux {

class DebugMenu;
class Feedback;
class Preferences;
class SettingsStore;

// The objects that live for the whole run and the launch and quit steps.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        // Makes the process-wide document controller (once).
        std::function<void()> makeDocumentController;
        // Shows the what's-new window.
        std::function<void()> showWhatsNew;
        // The analytics client library; none starts nothing.
        Analytics::Client analyticsClient;
        // The process-wide preferences and feedback objects, made in this order by the delegate.
        std::function<Preferences*()> preferences;
        std::function<Feedback*()> feedback;
    };

    explicit AppDelegate(SettingsStore& settings, Hooks hooks, QObject* parent = nullptr);
    ~AppDelegate() override;

    // Before documents are opened: the document controller, the what's-new schedule, analytics.
    void applicationWillFinishLaunching();
    // After the first windows are open.
    void applicationDidFinishLaunching();
    // Closing the last window quits.
    static bool applicationShouldTerminateAfterLastWindowClosed() { return true; }
    // At quit.
    void applicationWillTerminate();

    const Analytics& analytics() const { return m_analytics; }
    const WhatsNewSchedule& whatsNewSchedule() const { return m_whatsNew; }
    bool hasFinishedLaunching() const { return m_finishedLaunching; }
    Preferences* preferences() const { return m_preferences; }
    // Counts every quit and asks for the review prompt by its rule, at willTerminate().
    Feedback* feedback() const { return m_feedback; }
    // Made after launching; shows its menu only when "ShowDebugMenu" was set.
    const DebugMenu* debug() const { return m_debug.get(); }

Q_SIGNALS:
    // For the objects that act at quit (the review prompt).
    void willTerminate();

private:
    SettingsStore& m_settings;
    Hooks m_hooks;
    Analytics m_analytics;
    WhatsNewSchedule m_whatsNew;
    Preferences* m_preferences = nullptr;
    Feedback* m_feedback = nullptr;
    bool m_finishedLaunching = false;
    std::unique_ptr<DebugMenu> m_debug;
};

} // namespace wux
