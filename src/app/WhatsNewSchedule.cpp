/*
 * Runs a callback once after a delay, unless the settings already hold the confirmation.
 */
#include "WhatsNewSchedule.h"

#include "platform/DefaultsSettings.h"

namespace wux {

WhatsNewSchedule::WhatsNewSchedule(std::function<void()> show, QObject* parent)
    : QObject(parent)
    , m_show(std::move(show))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_show)
            m_show();
    });
}

WhatsNewSchedule::~WhatsNewSchedule() = default;

bool WhatsNewSchedule::showIfNeeded(const SettingsStore& store)
{
    if (defaults::hasShownWhatsNew110.boolValue(store))
        return false;
    // Calling again while the timer runs restarts the full delay, so the callback still runs once.
    m_timer.start(delayMilliseconds);
    return true;
}

} // namespace wux
