#pragma once

#include "ContentItem.h"
#include "platform/OrderedJson.h"

#include <QDateTime>
#include <QTimeZone>

#include <memory>

namespace wux {

class JsonRecord;

// The span from a start to an end instant.
struct DateInterval
{
    Q_GADGET
    Q_PROPERTY(QDateTime start MEMBER start)
    Q_PROPERTY(QDateTime end MEMBER end)

public:
    QDateTime start;
    QDateTime end;

    bool operator==(const DateInterval&) const = default;
};

// What a wall-clock time that a daylight-saving change skips stands for.
enum class SkippedWallClock {
    // The first moment after the gap (02:30 in a gap from 02:00 to 03:00 gives 03:00).
    NextExisting,
    // The time moved forward by the length of the gap (02:30 gives 03:30).
    ShiftedByGap,
};

// Which showing of a wall-clock time shown twice (the hour repeated when clocks go back) is meant.
enum class RepeatedWallClock {
    First,
    Second,
};

// The instant at which `zone` shows the wall-clock time `date` `time`. Of a time shown twice,
// `repeated` picks the showing.
QDateTime instantOfWallClock(QDate date, QTime time, const QTimeZone& zone, SkippedWallClock skipped,
                             RepeatedWallClock repeated = RepeatedWallClock::First);

// Second when `instant` is the later of two instants at which `zone` shows the same wall-clock
// time, else First.
RepeatedWallClock repeatedWallClockOf(const QDateTime& instant, const QTimeZone& zone);

// The time part of a calendar event: start, end, the event's time zone and whether it applies.
//
// The dates are plain instants; the wall-clock time a date shows in the computer's time zone is
// read as a time in the event's zone only when the date lines are written. The computer's zone and
// the present come from Clock::standard().
class EventTime : public ContentItem, public QRStringConvertible
{
    Q_OBJECT
    Q_PROPERTY(QDateTime startDate READ startDate WRITE setStartDate NOTIFY startDateChanged)
    Q_PROPERTY(QDateTime endDate READ endDate WRITE setEndDate NOTIFY endDateChanged)
    Q_PROPERTY(QTimeZone timeZone READ timeZone WRITE setTimeZone NOTIFY timeZoneChanged)
    Q_PROPERTY(bool usesTimeZone READ usesTimeZone WRITE setUsesTimeZone NOTIFY usesTimeZoneChanged)
    Q_PROPERTY(wux::DateInterval dateInterval READ dateInterval NOTIFY dateIntervalChanged)
    Q_PROPERTY(QDateTime startDateWithTimeZone READ startDateWithTimeZone NOTIFY startDateWithTimeZoneChanged)
    Q_PROPERTY(QDateTime endDateWithTimeZone READ endDateWithTimeZone NOTIFY endDateWithTimeZoneChanged)

public:
    // One month from now, 12:00 to 13:00 on the computer's clock, in the computer's time zone.
    explicit EventTime(QObject* parent = nullptr);
    ~EventTime() override;

    QDateTime startDate() const { return m_startDate; }
    QDateTime endDate() const { return m_endDate; }
    QTimeZone timeZone() const { return m_timeZone; }
    bool usesTimeZone() const { return m_usesTimeZone; }

    // A start later than the end first moves the end to it, an end earlier than the start moves
    // the start; an invalid date is ignored.
    void setStartDate(const QDateTime& date);
    void setEndDate(const QDateTime& date);
    // An invalid zone is ignored.
    void setTimeZone(const QTimeZone& zone);
    void setUsesTimeZone(bool usesTimeZone);

    // Of zero length at the start while a decoded start lies after the end.
    DateInterval dateInterval() const;
    // The instant at which the event's zone shows the wall-clock time that the date shows on this
    // computer; the date itself when the zone is not used. A time skipped by a daylight-saving
    // change moves forward by the gap.
    QDateTime startDateWithTimeZone() const;
    QDateTime endDateWithTimeZone() const;

    // The text of one date line: UTC ("20210301T170000Z") with the zone used, else floating local
    // time ("20210301T120000").
    QString eventDateString(const QDateTime& date) const;

    // The DTSTART and DTEND lines, each ending with CR LF.
    QString qrString() const override;

    json::Object encode() const;
    // Missing dates read as the present, a missing zone as the computer's, a missing flag as false.
    // Nothing when a value has the wrong type; the error is in the record.
    static std::unique_ptr<EventTime> decode(JsonRecord& record);

Q_SIGNALS:
    void startDateChanged();
    void endDateChanged();
    void timeZoneChanged();
    void usesTimeZoneChanged();
    void dateIntervalChanged();
    void startDateWithTimeZoneChanged();
    void endDateWithTimeZoneChanged();

private:
    // Fields to be filled by decode(), without reading the clock.
    struct Blank
    {
    };
    explicit EventTime(Blank);

    QDateTime withTimeZone(const QDateTime& date) const;

    bool m_isChangingDates = false;
    QDateTime m_startDate;
    QDateTime m_endDate;
    QTimeZone m_timeZone;
    bool m_usesTimeZone = true;
};

} // namespace wux
