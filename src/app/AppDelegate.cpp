/*
 * Runs the launch and quit steps through hooks supplied by the caller, where an empty hook skips
 * its step. Analytics and the what's-new schedule take their callbacks from m_hooks, so that
 * member has to be initialized before them.
 */
#include "AppDelegate.h"

#include "DebugMenu.h"
#include "Feedback.h"
#include "platform/SettingsStore.h"

namespace wux {

AppDelegate::AppDelegate(SettingsStore& settings, Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_hooks(std::move(hooks))
    , m_analytics(m_hooks.analyticsClient)
    , m_whatsNew(m_hooks.showWhatsNew)
{
    if (m_hooks.preferences)
        m_preferences = m_hooks.preferences();
    if (m_hooks.feedback)
        m_feedback = m_hooks.feedback();
    // Connected once here, so each willTerminate reaches the feedback object.
    if (m_feedback)
        connect(this, &AppDelegate::willTerminate, m_feedback, &Feedback::requestReviewIfAppropriate);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationWillFinishLaunching()
{
    if (m_hooks.makeDocumentController)
        m_hooks.makeDocumentController();
    m_whatsNew.showIfNeeded(m_settings);
    m_analytics.start(Analytics::configuredSecret(m_settings));
}

void AppDelegate::applicationDidFinishLaunching()
{
    m_finishedLaunching = true;
    // A repeated call keeps the existing menu object.
    if (!m_debug)
        m_debug = std::make_unique<DebugMenu>(m_settings);
}

void AppDelegate::applicationWillTerminate()
{
    Q_EMIT willTerminate();
}

} // namespace wux
