#pragma once

#include <QDateTime>
#include <QTimeZone>

namespace wux {

// The present instant and the computer's time zone. The standard clock reads the system; tests
// substitute one of their own.
class Clock
{
public:
    Clock() = default;
    virtual ~Clock();
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    // The present instant, in UTC.
    virtual QDateTime now() const;
    // The time zone in which the computer shows wall-clock times.
    virtual QTimeZone timeZone() const;

    // The process-wide clock: the system's, or the one set with setStandard().
    static const Clock& standard();
    // Substitutes the standard clock (not owned); nullptr restores the system clock.
    static void setStandard(const Clock* clock);
};

} // namespace wux
