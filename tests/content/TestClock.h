#pragma once

#include "platform/Clock.h"

#include <QDateTime>
#include <QTimeZone>

namespace wux::test {

// A clock at a set instant in a set zone; the standard clock while it lives. Each reading of the
// present moves it on by `step` milliseconds, so tests can tell readings apart.
class TestClock : public Clock
{
public:
    TestClock(const QDateTime& now, const QTimeZone& zone, qint64 stepMSecs = 0)
        : m_now(now.toUTC())
        , m_zone(zone)
        , m_step(stepMSecs)
    {
        Clock::setStandard(this);
    }
    ~TestClock() override { Clock::setStandard(nullptr); }

    QDateTime now() const override
    {
        const QDateTime reading = m_now;
        m_now = m_now.addMSecs(m_step);
        return reading;
    }
    QTimeZone timeZone() const override { return m_zone; }

    void setTimeZone(const QTimeZone& zone) { m_zone = zone; }

private:
    mutable QDateTime m_now;
    QTimeZone m_zone;
    qint64 m_step;
};

inline QTimeZone zone(const char* id)
{
    return QTimeZone(QByteArray(id));
}

// An instant from its ISO 8601 text with a zone designator.
inline QDateTime instant(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toUTC();
}

} // namespace wux::test
