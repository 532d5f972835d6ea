#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace wux {

class SettingsStore;

// Shows the what's-new window 3 seconds after launch until the user has confirmed it once
// ("hasShownWhatsNew110").
class WhatsNewSchedule : public QObject
{
    Q_OBJECT

public:
    static constexpr int delayMilliseconds = 3000;

    // `show` opens the window.
    explicit WhatsNewSchedule(std::function<void()> show, QObject* parent = nullptr);
    ~WhatsNewSchedule() override;

    // Schedules the window unless it was confirmed; true when it was scheduled.
    bool showIfNeeded(const SettingsStore& store);
    bool isScheduled() const { return m_timer.isActive(); }

private:
    std::function<void()> m_show;
    QTimer m_timer;
};

} // namespace wux
