/*
 * Reads the system time and zone, unless a substitute clock is set for the whole process.
 */
#include "Clock.h"

#include <atomic>

namespace wux {

namespace {

// Atomic, so threads may call standard() during a swap; the clock itself must outlive its users.
std::atomic<const Clock*> substitutedStandard {nullptr};

} // namespace

Clock::~Clock() = default;

QDateTime Clock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

QTimeZone Clock::timeZone() const
{
    return QTimeZone::systemTimeZone();
}

const Clock& Clock::standard()
{
    if (const Clock* clock = substitutedStandard.load())
        return *clock;
    static const Clock systemClock;
    return systemClock;
}

void Clock::setStandard(const Clock* clock)
{
    substitutedStandard.store(clock);
}

} // namespace wux
