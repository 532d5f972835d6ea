/*
 * Keeps an event's start and end as UTC instants and writes them as calendar date lines. With the
 * event's zone in use, withTimeZone() takes the wall-clock time a date shows on the computer and
 * finds the instant at which the event's zone shows the same time; instantOfWallClock() settles
 * times that a clock change skips or repeats. The setters keep the start from passing the end,
 * while decode() takes both dates as stored. Stored dates are never shifted by the zone, so
 * switching it on or off loses nothing.
 */
#include "EventTime.h"

#include "platform/Clock.h"
#include "platform/JsonRecord.h"

#include <charconv>
#include <cstdlib>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace wux {

namespace {

const QString kStartDate = u"startDate"_s;
const QString kEndDate = u"endDate"_s;
const QString kTimeZone = u"timeZone"_s;
const QString kUsesTimeZone = u"usesTimeZone"_s;
const QString kIdentifier = u"identifier"_s;

constexpr qint64 kDayMSecs = 24 * 3600 * 1000;

QDateTime utcFromMSecs(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

// The date at `hour`:00:00 on the computer's clock one calendar month from now. A day missing in
// the next month becomes its last day.
QDateTime creationDefault(int hour)
{
    const Clock& clock = Clock::standard();
    const QTimeZone zone = clock.timeZone();
    // The day is taken in the computer's zone, since the UTC date can already be a different one.
    const QDate day = clock.now().toTimeZone(zone).date().addMonths(1);
    return instantOfWallClock(day, QTime(hour, 0), zone, SkippedWallClock::NextExisting);
}

void appendPadded(QString& out, int value, int width)
{
    char digits[16];
    // Values wider than `width` are not cut: 7 in width 2 gives "07", 12345 in width 4 stays
    // "12345". The buffer holds any 32-bit number with its sign.
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    for (auto pad = width - (result.ptr - digits); pad > 0; --pad)
        out += u'0';
    out += QLatin1String(digits, result.ptr - digits);
}

// "yyyyMMdd'T'HHmmss" of the wall-clock time `date` shows, with a final "Z" when asked.
QString fixedDateText(const QDateTime& date, bool utcLetter)
{
    // These are the fields of the zone that `date` carries, so the caller converts first; the
    // final letter is only appended, not checked against that zone.
    const QDate day = date.date();
    const QTime time = date.time();
    QString text;
    text.reserve(16);
    // Era year: there is no year 0, so year -1 is 1 BC.
    appendPadded(text, std::abs(day.year()), 4);
    appendPadded(text, day.month(), 2);
    appendPadded(text, day.day(), 2);
    text += u'T';
    appendPadded(text, time.hour(), 2);
    appendPadded(text, time.minute(), 2);
    appendPadded(text, time.second(), 2);
    if (utcLetter)
        text += u'Z';
    return text;
}

// ISO 8601 in UTC with whole seconds: "2021-03-01T11:00:00Z".
QString storedDateText(const QDateTime& date)
{
    QDateTime utc = date.toUTC();
    // Rebuilding the time drops the milliseconds: 11:00:00.750 is stored as 11:00:00.
    utc.setTime(QTime(utc.time().hour(), utc.time().minute(), utc.time().second()));
    return utc.toString(Qt::ISODate);
}

// An ISO 8601 date with a zone designator; a text without one names no instant.
std::optional<QDateTime> readStoredDate(JsonRecord& record, const QString& key)
{
    // An empty result means either a missing key or an error; only the record's failed state tells
    // them apart.
    const std::optional<QString> text = record.string(key);
    if (!text)
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(*text, Qt::ISODateWithMs);
    // "2021-03-01T11:00:00" reads as local time and is refused; with "+01:00" added it is accepted
    // and becomes 10:00 UTC.
    if (!date.isValid() || date.timeSpec() == Qt::LocalTime) {
        record.fail(key, u"expected an ISO 8601 date with a time zone"_s);
        return std::nullopt;
    }
    return date.toUTC();
}

std::optional<QTimeZone> readStoredTimeZone(JsonRecord& record, const QString& key)
{
    std::optional<JsonRecord> zoneRecord = record.nested(key);
    if (!zoneRecord)
        return std::nullopt;
    const std::optional<QString> identifier = zoneRecord->requiredString(kIdentifier);
    if (!identifier)
        return std::nullopt;
    QTimeZone zone(identifier->toUtf8());
    if (!zone.isValid()) {
        // The error goes to the nested record, while decode() asks only the outer one, so the two
        // have to share their failed state.
        zoneRecord->fail(kIdentifier, u"unknown time zone"_s);
        return std::nullopt;
    }
    return zone;
}

} // namespace

// Tries the zone's offsets from a day before and a day after, and keeps each candidate instant at
// which the zone really has that offset. This assumes at most one offset change within those two
// days. When clocks go back from +2 to +1 at 01:00 UTC, 02:30 fits both 00:30 UTC and 01:30 UTC,
// and `repeated` chooses. An invalid date or time gives an invalid result.
QDateTime instantOfWallClock(QDate date, QTime time, const QTimeZone& zone, SkippedWallClock skipped,
                             RepeatedWallClock repeated)
{
    if (!date.isValid() || !time.isValid())
        return {};
    // The wall-clock time is read as if it were UTC, which has no gaps, just to get a number to
    // subtract offsets from.
    const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    // The offsets a day around the time: equal unless the zone changes its offset in between.
    const int offsetBefore = zone.offsetFromUtc(utcFromMSecs(wall - kDayMSecs));
    const int offsetAfter = zone.offsetFromUtc(utcFromMSecs(wall + kDayMSecs));

    std::optional<qint64> chosen;
    for (const int offset : {offsetBefore, offsetAfter}) {
        const qint64 candidate = wall - qint64(offset) * 1000;
        // In a gap both candidates fail here. With +1 changing to +2 at 01:00 UTC, 02:30 gives
        // 01:30 UTC, where +2 already applies, and 00:30 UTC, where +1 still does.
        if (zone.offsetFromUtc(utcFromMSecs(candidate)) != offset)
            continue;
        if (!chosen || (repeated == RepeatedWallClock::First ? candidate < *chosen : candidate > *chosen))
            chosen = candidate;
    }
    if (chosen)
        return utcFromMSecs(*chosen);

    // Skipped: read with the offset before the change, the time lands after the gap, moved by it.
    const qint64 shifted = wall - qint64(offsetBefore) * 1000;
    if (skipped == SkippedWallClock::NextExisting) {
        // The search starts before the gap: for 02:30 above, from 00:30 UTC it finds the change at
        // 01:00 UTC, shown as 03:00. Without a change up to the shifted time, 01:30 UTC, that time
        // is returned instead.
        const QTimeZone::OffsetData change = zone.nextTransition(utcFromMSecs(wall - qint64(offsetAfter) * 1000));
        if (change.atUtc.isValid() && change.atUtc.toMSecsSinceEpoch() <= shifted)
            return change.atUtc.toUTC();
    }
    return utcFromMSecs(shifted);
}

// Finds the first instant showing the same wall-clock time and compares. For 01:30 UTC, shown as
// the second 02:30, the first is 00:30 UTC, so the answer is Second.
RepeatedWallClock repeatedWallClockOf(const QDateTime& instant, const QTimeZone& zone)
{
    const QDateTime shown = instant.toTimeZone(zone);
    const QDateTime first = instantOfWallClock(shown.date(), shown.time(), zone, SkippedWallClock::ShiftedByGap);
    return first.isValid() && first < instant ? RepeatedWallClock::Second : RepeatedWallClock::First;
}

// A new event uses its time zone through the member's initial value, whereas decode() reads a
// missing flag as false.
EventTime::EventTime(QObject* parent)
    : ContentItem(parent)
    , m_startDate(creationDefault(12))
    , m_endDate(creationDefault(13))
    , m_timeZone(Clock::standard().timeZone())
{
}

// Leaves the dates and the zone invalid; decode() must set them before handing the object out.
EventTime::EventTime(Blank)
{
}

EventTime::~EventTime() = default;

void EventTime::setStartDate(const QDateTime& date)
{
    if (!date.isValid())
        return;
    const QDateTime start = date.toUTC();
    if (!m_isChangingDates) {
        // Stops the two date setters from correcting each other. With a decoded start of 15:00 and
        // end of 10:00, setting the start to 12:00 sets the end to 12:00, which is before the old
        // start; without the flag that would call back here endlessly.
        m_isChangingDates = true;
        if (start > endDate())
            setEndDate(start);
        m_isChangingDates = false;
    }
    m_startDate = start;
    Q_EMIT startDateChanged();
    Q_EMIT dateIntervalChanged();
    Q_EMIT startDateWithTimeZoneChanged();
    partDidChange();
}

void EventTime::setEndDate(const QDateTime& date)
{
    if (!date.isValid())
        return;
    const QDateTime end = date.toUTC();
    if (!m_isChangingDates) {
        m_isChangingDates = true;
        // Mirror of setStartDate(): an end of 09:00 for 10:00-11:00 first gives 09:00-11:00, then
        // 09:00-09:00.
        if (end < startDate())
            setStartDate(end);
        m_isChangingDates = false;
    }
    m_endDate = end;
    Q_EMIT endDateChanged();
    Q_EMIT dateIntervalChanged();
    Q_EMIT endDateWithTimeZoneChanged();
    partDidChange();
}

void EventTime::setTimeZone(const QTimeZone& zone)
{
    if (!zone.isValid())
        return;
    // The stored instants stay as they are; only the dates derived through the zone change, hence
    // the two extra signals.
    m_timeZone = zone;
    Q_EMIT timeZoneChanged();
    Q_EMIT startDateWithTimeZoneChanged();
    Q_EMIT endDateWithTimeZoneChanged();
    partDidChange();
}

void EventTime::setUsesTimeZone(bool usesTimeZone)
{
    m_usesTimeZone = usesTimeZone;
    Q_EMIT usesTimeZoneChanged();
    Q_EMIT startDateWithTimeZoneChanged();
    Q_EMIT endDateWithTimeZoneChanged();
    partDidChange();
}

DateInterval EventTime::dateInterval() const
{
    // The setters keep the order, but decoded dates are not checked against each other, so a
    // reversed pair is caught here.
    return {m_startDate, m_endDate < m_startDate ? m_startDate : m_endDate};
}

QDateTime EventTime::withTimeZone(const QDateTime& date) const
{
    if (!m_usesTimeZone)
        return date;
    // The wall-clock time keeps its showing: the second 02:30 of a night when clocks go back stays
    // the second one in the event's zone, so an event in the computer's zone keeps its instant.
    const QTimeZone computer = Clock::standard().timeZone();
    // With the computer at UTC-5 and the event's zone at UTC+1, 17:00 UTC shows as 12:00 here, and
    // the event's zone shows 12:00 at 11:00 UTC, which is the result.
    const QDateTime shown = date.toTimeZone(computer);
    const QDateTime moved = instantOfWallClock(shown.date(), shown.time(), m_timeZone, SkippedWallClock::ShiftedByGap,
                                               repeatedWallClockOf(date, computer));
    return moved.isValid() ? moved : date;
}

QDateTime EventTime::startDateWithTimeZone() const
{
    return withTimeZone(m_startDate);
}

QDateTime EventTime::endDateWithTimeZone() const
{
    return withTimeZone(m_endDate);
}

QString EventTime::eventDateString(const QDateTime& date) const
{
    // For 17:00 UTC on 1 March 2021 and the zones of that example, this gives "20210301T110000Z";
    // without the event's zone it is "20210301T120000".
    if (m_usesTimeZone)
        return fixedDateText(withTimeZone(date).toUTC(), true);
    return fixedDateText(date.toTimeZone(Clock::standard().timeZone()), false);
}

QString EventTime::qrString() const
{
    return u"DTSTART:"_s + eventDateString(m_startDate) + u"\r\nDTEND:"_s + eventDateString(m_endDate) + u"\r\n"_s;
}

json::Object EventTime::encode() const
{
    // The dates are saved unshifted, since withTimeZone() runs again on each read and a shifted
    // date would be moved twice.
    return {
        {kStartDate, json::Value(storedDateText(startDate()))},
        {kEndDate, json::Value(storedDateText(endDate()))},
        {kTimeZone, json::Value(json::Object {{kIdentifier, json::Value(QString::fromUtf8(timeZone().id()))}})},
        {kUsesTimeZone, json::Value(usesTimeZone())},
    };
}

std::unique_ptr<EventTime> EventTime::decode(JsonRecord& record)
{
    std::unique_ptr<EventTime> time(new EventTime(Blank {}));
    const Clock& clock = Clock::standard();
    // The clock is read only for a missing date, and in key order.
    const std::optional<QDateTime> start = readStoredDate(record, kStartDate);
    // A date that failed to parse also takes the present here, but the check at the end then
    // discards the whole object.
    time->m_startDate = start ? *start : clock.now();
    const std::optional<QDateTime> end = readStoredDate(record, kEndDate);
    time->m_endDate = end ? *end : clock.now();
    time->m_timeZone = readStoredTimeZone(record, kTimeZone).value_or(clock.timeZone());
    time->m_usesTimeZone = record.boolean(kUsesTimeZone).value_or(false);
    if (record.failed())
        return nullptr;
    return time;
}

} // namespace wux
